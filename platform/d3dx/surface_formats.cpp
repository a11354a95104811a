// D3DXGetMaxSurfaceFormats / D3DXGetSurfaceFormat: the surface formats of one class that a
// device offers at a display mode. A mode the adapter does not offer has none. The lists are
// learnt on a DirectDraw object of their own, which is released before the call returns, and
// kept as plain data per device and mode until D3DX stops:
//   depth / stencil buffer: EnumZBufferFormats, split by whether the format has stencil bits;
//   colour texture, bump map, luminance map: EnumTextureFormats of a device made on a render
//     target of the mode's depth (or, when the device renders to none, of the desktop's);
//   colour render target: the RGB formats of the table with the mode's bit count on which
//     CreateDevice succeeds.
// Only formats D3DX can name are listed, in enumeration order, each once.
#include <algorithm>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/d3dx_state.h"
#include "platform/fault/fault_injection.h"
#include "platform/d3dx/dx_objects.h"
#include "platform/d3dx/format_table.h"

namespace {

enum ClassSlot { kDepth, kStencil, kTexture, kBump, kLuminance, kRenderTarget, kSlots };

// Size of the render targets made only to try a device on them.
constexpr DWORD kTrialSize = 16;

int SlotOfClass(DWORD surfaceClass) {
    switch (surfaceClass) {
        case D3DX_SC_DEPTHBUFFER:
            return kDepth;
        case D3DX_SC_STENCILBUFFER:
            return kStencil;
        case D3DX_SC_COLORTEXTURE:
            return kTexture;
        case D3DX_SC_BUMPMAP:
            return kBump;
        case D3DX_SC_LUMINANCEMAP:
            return kLuminance;
        case D3DX_SC_COLORRENDERTGT:
            return kRenderTarget;
        default:
            return -1;
    }
}

int SlotOfTexture(const FormatInfo& info) {
    switch (info.kind) {
        case FormatKind::Rgb:
        case FormatKind::Alpha:
        case FormatKind::Palette:
        case FormatKind::Dxt:
        case FormatKind::Yuv:
            return kTexture;
        case FormatKind::Bump:
            return kBump;
        case FormatKind::Luminance:
            return kLuminance;
        case FormatKind::Depth:
            break;
    }
    return -1;
}

void AddOnce(std::vector<D3DX_SURFACEFORMAT>* list, D3DX_SURFACEFORMAT format) {
    for (D3DX_SURFACEFORMAT listed : *list)
        if (listed == format) return;
    list->push_back(format);
}

DWORD RenderDepthFlag(DWORD bpp) {
    switch (bpp) {
        case 8:
            return DDBD_8;
        case 16:
            return DDBD_16;
        case 24:
            return DDBD_24;
        case 32:
            return DDBD_32;
        default:
            return 0;
    }
}

// A device on a fresh render target of the format; the target is held by the device.
HRESULT CreateTrialDevice(IDirectDraw7* directDraw, IDirect3D7* direct3d, const D3DXDevice& device,
                          const DDPIXELFORMAT& format, ComPtr<IDirect3DDevice7>& created) {
    ComPtr<IDirectDrawSurface7> target;
    HRESULT result = CreateRenderTarget(directDraw, format, kTrialSize, kTrialSize,
                                        DeviceMemoryCaps(device.caps), target);
    if (result != DD_OK) return result;
    result = direct3d->CreateDevice(device.guid, target.Get(), &created);
    if (result != D3D_OK) return result;
    return created ? D3D_OK : D3DXERR_NODIRECT3DDEVICEAVAILABLE;
}

void ListDepthFormats(IDirect3D7* direct3d, const D3DXDevice& device, D3DXModeFormats* out) {
    for (const DDPIXELFORMAT& format : DepthFormatsOf(direct3d, device.guid)) {
        const FormatInfo* info = FindFormat(format);
        if (!info || info->kind != FormatKind::Depth) continue;
        bool stencil = (format.dwFlags & DDPF_STENCILBUFFER) != 0 || info->g.bits != 0;
        AddOnce(&out->lists[stencil ? kStencil : kDepth], info->format);
    }
}

void ListRenderTargets(IDirectDraw7* directDraw, IDirect3D7* direct3d, const D3DXDevice& device,
                       DWORD bpp, D3DXModeFormats* out) {
    DWORD depths = device.caps.dwDeviceRenderBitDepth;
    if (depths != 0 && (depths & RenderDepthFlag(bpp)) == 0) return;
    for (const FormatInfo& info : FormatTable()) {
        if (info.kind != FormatKind::Rgb || info.bitsPerPixel != bpp) continue;
        if ((info.pixelFormat.dwFlags & DDPF_RGB) == 0) continue;
        ComPtr<IDirect3DDevice7> trial;
        if (CreateTrialDevice(directDraw, direct3d, device, info.pixelFormat, trial) == D3D_OK)
            AddOnce(&out->lists[kRenderTarget], info.format);
    }
}

// The render target the texture formats are asked on: the mode's own RGB format when the
// device renders to it, else the first one it renders to at that depth, else the desktop's.
bool TextureTrialTarget(IDirectDraw7* directDraw, const D3DX_VIDMODE& mode,
                        const std::vector<D3DX_SURFACEFORMAT>& targets, DDPIXELFORMAT* format) {
    const D3DX_SURFACEFORMAT own = mode.bpp == 16   ? D3DX_SF_R5G6B5
                                   : mode.bpp == 24 ? D3DX_SF_R8G8B8
                                                    : D3DX_SF_X8R8G8B8;
    if (!targets.empty()) {
        bool rendersOwn = std::find(targets.begin(), targets.end(), own) != targets.end();
        *format = FindFormat(rendersOwn ? own : targets.front())->pixelFormat;
        return true;
    }
    DDSURFACEDESC2 desktop;
    if (CurrentDisplayMode(directDraw, &desktop) != DD_OK) return false;
    *format = desktop.ddpfPixelFormat;
    return true;
}

void ListTextureFormats(IDirectDraw7* directDraw, IDirect3D7* direct3d, const D3DXDevice& device,
                        const D3DX_VIDMODE& mode, D3DXModeFormats* out) {
    DDPIXELFORMAT targetFormat;
    if (!TextureTrialTarget(directDraw, mode, out->lists[kRenderTarget], &targetFormat)) return;
    ComPtr<IDirect3DDevice7> trial;
    if (CreateTrialDevice(directDraw, direct3d, device, targetFormat, trial) != D3D_OK) return;
    for (const DDPIXELFORMAT& format : TextureFormatsOf(trial.Get())) {
        const FormatInfo* info = FindFormat(format);
        int slot = info ? SlotOfTexture(*info) : -1;
        if (slot >= 0) AddOnce(&out->lists[slot], info->format);
    }
}

HRESULT LearnFormats(const D3DXDevice& device, const D3DX_VIDMODE& mode, D3DXModeFormats* out) {
    ComPtr<IDirectDraw7> directDraw;
    if (CreateDirectDraw(nullptr, directDraw) != DD_OK) return D3DXERR_NODIRECTDRAWAVAILABLE;
    if (!OffersDisplayMode(directDraw.Get(), mode)) return S_OK;
    ComPtr<IDirect3D7> direct3d;
    if (GetDirect3D(directDraw.Get(), direct3d) != DD_OK) return D3DXERR_NODIRECT3DAVAILABLE;
    ListDepthFormats(direct3d.Get(), device, out);
    ListRenderTargets(directDraw.Get(), direct3d.Get(), device, mode.bpp, out);
    ListTextureFormats(directDraw.Get(), direct3d.Get(), device, mode, out);
    return S_OK;
}

bool SameMode(const D3DX_VIDMODE& a, const D3DX_VIDMODE& b) {
    return a.width == b.width && a.height == b.height && a.bpp == b.bpp &&
           a.refreshRate == b.refreshRate;
}

// The list of one class, learnt on first use for the device and mode.
HRESULT FindList(DWORD deviceIndex, const D3DX_VIDMODE* mode, DWORD surfaceClass,
                 const std::vector<D3DX_SURFACEFORMAT>** list) {
    const D3DXDevice* device = nullptr;
    DWORD index = 0;
    HRESULT result = D3DXFindDevice(deviceIndex, &device, &index);
    if (result != S_OK) return result;
    if (!mode) return D3DXERR_NULLPOINTER;
    int slot = SlotOfClass(surfaceClass);
    if (slot < 0) return D3DXERR_INVALIDPARAMETER;
    std::vector<D3DXModeFormats>& cache = D3DXCurrentState().formatCache;
    for (const D3DXModeFormats& known : cache) {
        if (known.device == index && SameMode(known.mode, *mode)) {
            *list = &known.lists[slot];
            return S_OK;
        }
    }
    D3DXModeFormats learnt;
    learnt.device = index;
    learnt.mode = *mode;
    result = LearnFormats(*device, *mode, &learnt);
    if (result != S_OK) return result;
    cache.push_back(std::move(learnt));
    *list = &cache.back().lists[slot];
    return S_OK;
}

}  // namespace

DWORD WINAPI D3DXGetMaxSurfaceFormats(DWORD deviceIndex, D3DX_VIDMODE* mode, DWORD surfaceClass) {
    FAULT_POINT("D3DXGetMaxSurfaceFormats", 0);
    const std::vector<D3DX_SURFACEFORMAT>* list = nullptr;
    if (FindList(deviceIndex, mode, surfaceClass, &list) != S_OK) return 0;
    return static_cast<DWORD>(list->size());
}

HRESULT WINAPI D3DXGetSurfaceFormat(DWORD deviceIndex, D3DX_VIDMODE* mode, DWORD surfaceClass,
                                    DWORD surfaceIndex, D3DX_SURFACEFORMAT* format) {
    FAULT_POINT("D3DXGetSurfaceFormat", D3DXERR_ENUMFORMATSFAILED);
    const std::vector<D3DX_SURFACEFORMAT>* list = nullptr;
    HRESULT result = FindList(deviceIndex, mode, surfaceClass, &list);
    if (result != S_OK) return result;
    if (!format) return D3DXERR_NULLPOINTER;
    if (surfaceIndex >= list->size()) return D3DXERR_INVALIDPARAMETER;
    *format = (*list)[surfaceIndex];
    return S_OK;
}
