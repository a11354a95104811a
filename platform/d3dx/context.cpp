// D3DXCreateContextEx and the context object. A windowed context (flags 0) is a DirectDraw
// object of its own at the normal cooperative level with the window, an offscreen 3D render
// target of width x height in the colour depth (D3DX_DEFAULT: the desktop's), a depth buffer
// attached to it when the device offers one, and the device made on it. D3DX_CONTEXT_OFFSCREEN
// makes the same without a window; D3DX_CONTEXT_FULLSCREEN answers D3DXERR_CAPSNOTSUPPORTED.
// Sizes of D3DX_DEFAULT or 0 are 640 x 480. On any failure everything made is released.
#include <new>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/d3dx_state.h"
#include "platform/fault/fault_injection.h"
#include "platform/d3dx/dx_objects.h"
#include "platform/d3dx/format_table.h"

namespace {

constexpr DWORD kDefaultWidth = 640;
constexpr DWORD kDefaultHeight = 480;

class D3DXContext final : public ID3DXContext {
  public:
    D3DXContext(ComPtr<IDirectDraw7> directDraw, ComPtr<IDirect3D7> direct3d,
                ComPtr<IDirectDrawSurface7> target, ComPtr<IDirectDrawSurface7> depth,
                ComPtr<IDirect3DDevice7> device)
        : directDraw_(std::move(directDraw)),
          direct3d_(std::move(direct3d)),
          target_(std::move(target)),
          depth_(std::move(depth)),
          device_(std::move(device)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (!IsEqualGUID(iid, IID_IUnknown)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    LPDIRECT3DDEVICE7 STDMETHODCALLTYPE GetD3DDevice() override {
        FAULT_POINT("ID3DXContext::GetD3DDevice", nullptr);
        return Share(device_);
    }
    LPDIRECT3D7 STDMETHODCALLTYPE GetD3D() override {
        FAULT_POINT("ID3DXContext::GetD3D", nullptr);
        return Share(direct3d_);
    }
    LPDIRECTDRAW7 STDMETHODCALLTYPE GetDD() override {
        FAULT_POINT("ID3DXContext::GetDD", nullptr);
        return Share(directDraw_);
    }

  private:
    template <typename T>
    static T* Share(const ComPtr<T>& held) {
        held->AddRef();
        return held.Get();
    }

    ULONG references_ = 1;
    // Destroyed bottom-up: the device first, then its surfaces, Direct3D and DirectDraw.
    ComPtr<IDirectDraw7> directDraw_;
    ComPtr<IDirect3D7> direct3d_;
    ComPtr<IDirectDrawSurface7> target_;
    ComPtr<IDirectDrawSurface7> depth_;
    ComPtr<IDirect3DDevice7> device_;
};

// The render target's format: the RGB format of the depth, with alpha bits when asked.
const FormatInfo* TargetFormat(DWORD colorBits, DWORD alphaBits) {
    if (alphaBits == 0 || alphaBits == D3DX_DEFAULT) {
        switch (colorBits) {
            case 16:
                return FindFormat(D3DX_SF_R5G6B5);
            case 24:
                return FindFormat(D3DX_SF_R8G8B8);
            case 32:
                return FindFormat(D3DX_SF_X8R8G8B8);
            default:
                return nullptr;
        }
    }
    for (const FormatInfo& info : FormatTable())
        if (info.kind == FormatKind::Rgb && info.bitsPerPixel == colorBits &&
            info.a.bits == alphaBits)
            return &info;
    return nullptr;
}

DWORD DepthBitsOf(const DDPIXELFORMAT& format) {
    DWORD stencil = (format.dwFlags & DDPF_STENCILBUFFER) ? format.dwStencilBitDepth : 0;
    return format.dwZBitMask ? CountBits(format.dwZBitMask) : format.dwZBufferBitDepth - stencil;
}

DWORD StencilBitsOf(const DDPIXELFORMAT& format) {
    return (format.dwFlags & DDPF_STENCILBUFFER) ? format.dwStencilBitDepth : 0;
}

// The depth format for the requested bits among those offered: D3DX_DEFAULT depth takes the
// most depth bits, a number the fewest bits at or above it; stencil bits likewise at or above
// the request with the fewest to spare. False when none qualifies.
bool ChooseDepthFormat(const std::vector<DDPIXELFORMAT>& offered, DWORD depthBits,
                       DWORD stencilBits, DDPIXELFORMAT* chosen) {
    const bool mostDepth = depthBits == D3DX_DEFAULT;
    const DWORD wantDepth = mostDepth ? 0 : depthBits;
    const DWORD wantStencil = stencilBits == D3DX_DEFAULT ? 0 : stencilBits;
    const DDPIXELFORMAT* best = nullptr;
    for (const DDPIXELFORMAT& format : offered) {
        if ((format.dwFlags & DDPF_ZBUFFER) == 0) continue;
        DWORD depth = DepthBitsOf(format);
        DWORD stencil = StencilBitsOf(format);
        if (depth < wantDepth || stencil < wantStencil) continue;
        if (best) {
            DWORD bestDepth = DepthBitsOf(*best);
            DWORD bestStencil = StencilBitsOf(*best);
            bool better = mostDepth ? depth > bestDepth : depth < bestDepth;
            if (depth == bestDepth) better = stencil < bestStencil;
            if (!better) continue;
        }
        best = &format;
    }
    if (!best) return false;
    *chosen = *best;
    return true;
}

HRESULT AttachDepthBuffer(IDirectDraw7* directDraw, IDirect3D7* direct3d, const D3DXDevice& device,
                          IDirectDrawSurface7* target, DWORD width, DWORD height, DWORD depthBits,
                          DWORD stencilBits, ComPtr<IDirectDrawSurface7>& depth) {
    const bool explicitDepth = depthBits != D3DX_DEFAULT;
    const bool wantStencil = stencilBits != D3DX_DEFAULT && stencilBits != 0;
    if (depthBits == 0 && !wantStencil) return S_OK;
    DDPIXELFORMAT format;
    if (!ChooseDepthFormat(DepthFormatsOf(direct3d, device.guid), depthBits, stencilBits, &format))
        return explicitDepth || wantStencil ? D3DXERR_NOZBUFFERAVAILABLE : S_OK;
    HRESULT result =
        CreateDepthBuffer(directDraw, format, width, height, DeviceMemoryCaps(device.caps), depth);
    if (result != DD_OK) return result;
    return target->AddAttachedSurface(depth.Get());
}

}  // namespace

HRESULT WINAPI D3DXCreateContextEx(DWORD deviceIndex, DWORD flags, HWND window,
                                   HWND /*focusWindow*/, DWORD colorBits, DWORD alphaBits,
                                   DWORD depthBits, DWORD stencilBits, DWORD /*backBuffers*/,
                                   DWORD width, DWORD height, DWORD /*refreshRate*/,
                                   LPD3DXCONTEXT* context) {
    FAULT_POINT("D3DXCreateContextEx", D3DXERR_NODIRECT3DDEVICEAVAILABLE);
    if (context) *context = nullptr;
    const D3DXDevice* device = nullptr;
    HRESULT result = D3DXFindDevice(deviceIndex, &device, nullptr);
    if (result != S_OK) return result;
    if (!context) return D3DXERR_NULLPOINTER;
    const DWORD known = D3DX_CONTEXT_FULLSCREEN | D3DX_CONTEXT_OFFSCREEN;
    if ((flags & ~known) != 0 || flags == known) return D3DXERR_INVALIDPARAMETER;
    if (flags & D3DX_CONTEXT_FULLSCREEN) return D3DXERR_CAPSNOTSUPPORTED;
    if (width == 0 || width == D3DX_DEFAULT) width = kDefaultWidth;
    if (height == 0 || height == D3DX_DEFAULT) height = kDefaultHeight;

    ComPtr<IDirectDraw7> directDraw;
    if (CreateDirectDraw((flags & D3DX_CONTEXT_OFFSCREEN) ? nullptr : window, directDraw) != DD_OK)
        return D3DXERR_NODIRECTDRAWAVAILABLE;
    if (colorBits == D3DX_DEFAULT) {
        DDSURFACEDESC2 desktop;
        result = CurrentDisplayMode(directDraw.Get(), &desktop);
        if (result != DD_OK) return result;
        colorBits = desktop.ddpfPixelFormat.dwRGBBitCount;
    }
    const FormatInfo* targetFormat = TargetFormat(colorBits, alphaBits);
    if (!targetFormat) return D3DXERR_INVALIDMODE;

    ComPtr<IDirectDrawSurface7> target;
    result = CreateRenderTarget(directDraw.Get(), targetFormat->pixelFormat, width, height,
                                DeviceMemoryCaps(device->caps), target);
    if (result != DD_OK) return result;
    ComPtr<IDirect3D7> direct3d;
    if (GetDirect3D(directDraw.Get(), direct3d) != DD_OK) return D3DXERR_NODIRECT3DAVAILABLE;
    ComPtr<IDirectDrawSurface7> depth;
    result = AttachDepthBuffer(directDraw.Get(), direct3d.Get(), *device, target.Get(), width,
                               height, depthBits, stencilBits, depth);
    if (result != S_OK) return result;
    ComPtr<IDirect3DDevice7> created;
    result = direct3d->CreateDevice(device->guid, target.Get(), &created);
    if (result != D3D_OK) return result;
    if (!created) return D3DXERR_NODIRECT3DDEVICEAVAILABLE;

    auto* made =
        new (std::nothrow) D3DXContext(std::move(directDraw), std::move(direct3d),
                                       std::move(target), std::move(depth), std::move(created));
    if (!made) return D3DXERR_NOMEMORY;
    *context = made;
    return S_OK;
}
