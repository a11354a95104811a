// D3DXCreateTexture and D3DXLoadTextureFromSurface.
// A texture is made on the DirectDraw object of the device's render target, in the requested
// format when the device enumerates it, otherwise in the nearest one it does, at a size the
// device accepts (DXTn in whole 4x4 blocks, YUV in whole macropixels, powers of two or square
// when the device's caps ask for it). Loading locks both surfaces, converts with the
// conversion engine and unlocks both on every path.
#include <algorithm>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx/convert.h"
#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/d3dx_state.h"
#include "platform/fault/fault_injection.h"
#include "platform/d3dx/dx_objects.h"
#include "platform/d3dx/format_table.h"
#include "platform/d3dx/nearest_format.h"

namespace {

// Width and height of a texture asked for without a size.
constexpr DWORD kDefaultTextureSize = 256;

bool Started() { return D3DXCurrentState().starts > 0; }

HRESULT DeviceDirectDraw(IDirect3DDevice7* device, ComPtr<IDirectDraw7>& directDraw) {
    ComPtr<IDirectDrawSurface7> target;
    if (device->GetRenderTarget(&target) != D3D_OK || !target) return D3DXERR_INVALIDPARAMETER;
    ComPtr<IUnknown> owner;
    if (target->GetDDInterface(owner.AsVoid()) != DD_OK || !owner)
        return D3DXERR_NODIRECTDRAWAVAILABLE;
    // GetDDInterface hands out the object; ask it for the DirectDraw 7 interface by name.
    if (owner->QueryInterface(IID_IDirectDraw7, directDraw.AsVoid()) != DD_OK || !directDraw)
        return D3DXERR_NODIRECTDRAWAVAILABLE;
    return S_OK;
}

std::vector<const FormatInfo*> OfferedTextureFormats(IDirect3DDevice7* device) {
    std::vector<const FormatInfo*> offered;
    for (const DDPIXELFORMAT& format : TextureFormatsOf(device)) {
        const FormatInfo* info = FindFormat(format);
        if (info && info->kind != FormatKind::Depth &&
            std::find(offered.begin(), offered.end(), info) == offered.end())
            offered.push_back(info);
    }
    return offered;
}

DWORD RequestedSize(const DWORD* size) {
    if (!size || *size == 0 || *size == D3DX_DEFAULT) return kDefaultTextureSize;
    return *size;
}

DWORD PowerOfTwoAtLeast(DWORD size) {
    DWORD power = 1;
    while (power < size && power < 0x80000000u) power <<= 1;
    return power;
}

DWORD RoundUp(DWORD size, DWORD step) { return (size + step - 1) / step * step; }

// Grows a size to one the device and the format accept; a too large one is cut to the maximum.
void FitTextureSize(const FormatInfo& info, const D3DDEVICEDESC7& caps, DWORD* width,
                    DWORD* height) {
    DWORD w = std::max(*width, caps.dwMinTextureWidth);
    DWORD h = std::max(*height, caps.dwMinTextureHeight);
    if (info.kind == FormatKind::Dxt) {
        w = RoundUp(w, 4);
        h = RoundUp(h, 4);
    }
    if (info.kind == FormatKind::Yuv) w = RoundUp(w, 2);
    DWORD textureCaps = caps.dpcTriCaps.dwTextureCaps;
    if (textureCaps & D3DPTEXTURECAPS_POW2) {
        w = PowerOfTwoAtLeast(w);
        h = PowerOfTwoAtLeast(h);
    }
    if (textureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
    if (caps.dwMaxTextureWidth) w = std::min(w, caps.dwMaxTextureWidth);
    if (caps.dwMaxTextureHeight) h = std::min(h, caps.dwMaxTextureHeight);
    *width = w;
    *height = h;
}

DWORD FullMipChain(DWORD width, DWORD height) {
    DWORD levels = 1;
    for (DWORD size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

DWORD RequestedLevels(const DWORD* mipMapCount, DWORD width, DWORD height) {
    if (!mipMapCount) return 1;
    DWORD full = FullMipChain(width, height);
    if (*mipMapCount == 0 || *mipMapCount == D3DX_DEFAULT) return full;
    return std::min(*mipMapCount, full);
}

}  // namespace

HRESULT WINAPI D3DXCreateTexture(LPDIRECT3DDEVICE7 device, LPDWORD /*flags*/, LPDWORD width,
                                 LPDWORD height, D3DX_SURFACEFORMAT* format,
                                 LPDIRECTDRAWPALETTE /*palette*/, LPDIRECTDRAWSURFACE7* texture,
                                 LPDWORD mipMapCount) {
    FAULT_POINT("D3DXCreateTexture", D3DXERR_NOTEXTURE);
    if (!Started()) return D3DXERR_D3DXNOTSTARTEDYET;
    if (!device || !texture) return D3DXERR_NULLPOINTER;
    *texture = nullptr;

    D3DDEVICEDESC7 caps = {};
    if (device->GetCaps(&caps) != D3D_OK) return D3DXERR_FAILEDGETCAPS;
    D3DX_SURFACEFORMAT wanted = format && *format != D3DX_SF_UNKNOWN ? *format : D3DX_SF_A8R8G8B8;
    const FormatInfo* requested = FindFormat(wanted);
    if (!requested) return D3DXERR_UNSUPPORTEDFORMAT;
    const FormatInfo* made = NearestFormat(*requested, OfferedTextureFormats(device));
    if (!made) return D3DXERR_UNSUPPORTEDFORMAT;

    DWORD w = RequestedSize(width);
    DWORD h = RequestedSize(height);
    FitTextureSize(*made, caps, &w, &h);
    DWORD levels = RequestedLevels(mipMapCount, w, h);

    ComPtr<IDirectDraw7> directDraw;
    HRESULT result = DeviceDirectDraw(device, directDraw);
    if (result != S_OK) return result;
    DDSURFACEDESC2 desc = EmptySurfaceDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = w;
    desc.dwHeight = h;
    desc.ddpfPixelFormat = made->pixelFormat;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DeviceMemoryCaps(caps);
    // A hardware device's textures are left to the driver's texture manager.
    if (IsHardwareDevice(caps)) desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    if (levels > 1) {
        desc.dwFlags |= DDSD_MIPMAPCOUNT;
        desc.dwMipMapCount = levels;
        desc.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    }
    ComPtr<IDirectDrawSurface7> created;
    result = directDraw->CreateSurface(&desc, &created, nullptr);
    if (result != DD_OK && levels > 1) {
        // A driver without mip-mapped textures still gives the top level.
        levels = 1;
        desc.dwFlags &= ~DDSD_MIPMAPCOUNT;
        desc.dwMipMapCount = 0;
        desc.ddsCaps.dwCaps &= ~(DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
        result = directDraw->CreateSurface(&desc, &created, nullptr);
    }
    if (result != DD_OK) return result;
    if (!created) return D3DXERR_NOTEXTURE;

    if (width) *width = w;
    if (height) *height = h;
    if (format) *format = made->format;
    if (mipMapCount) *mipMapCount = levels;
    *texture = created.Detach();
    return S_OK;
}

namespace {

// A lock held until the end of the scope. A lock that hands back no memory is a driver
// fault, DDERR_GENERIC; the surface is still unlocked.
class SurfaceLock {
  public:
    HRESULT Lock(IDirectDrawSurface7* surface) {
        desc_ = EmptySurfaceDesc();
        HRESULT result = surface->Lock(nullptr, &desc_, DDLOCK_WAIT, nullptr);
        if (result != DD_OK) return result;
        surface_ = surface;
        return desc_.lpSurface ? DD_OK : DDERR_GENERIC;
    }
    ~SurfaceLock() {
        if (surface_) surface_->Unlock(nullptr);
    }
    const DDSURFACEDESC2& desc() const { return desc_; }

  private:
    IDirectDrawSurface7* surface_ = nullptr;
    DDSURFACEDESC2 desc_;
};

// The rectangle's pixels of a locked surface as the converter sees them. Rectangles must
// lie inside the surface and start on a whole byte, macropixel or 4x4 block.
HRESULT ViewOf(const DDSURFACEDESC2& desc, const RECT* rect, SurfaceView* view) {
    const FormatInfo* info = FindFormat(desc.ddpfPixelFormat);
    if (!info) return D3DXERR_UNSUPPORTEDFORMAT;
    const bool blocks = info->kind == FormatKind::Dxt;
    // Drivers report a linear size or a row pitch for DXTn; the block-row pitch follows
    // from the width.
    const int32_t pitch =
        blocks ? static_cast<int32_t>(RowPitch(*info, desc.dwWidth)) : desc.lPitch;
    const LONG width = static_cast<LONG>(desc.dwWidth);
    const LONG height = static_cast<LONG>(desc.dwHeight);
    const RECT area = rect ? *rect : RECT{0, 0, width, height};
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > width || area.bottom > height)
        return D3DXERR_INVALIDPARAMETER;

    auto* bits = static_cast<uint8_t*>(desc.lpSurface);
    if (blocks) {
        if (area.left % 4 || area.top % 4 || (area.right % 4 && area.right != width) ||
            (area.bottom % 4 && area.bottom != height))
            return D3DXERR_INVALIDPARAMETER;
        bits += (area.top / 4) * pitch + (area.left / 4) * info->blockBytes;
    } else {
        const uint32_t firstBit = static_cast<uint32_t>(area.left) * info->bitsPerPixel;
        if (firstBit % 8 || (info->kind == FormatKind::Yuv && area.left % 2))
            return D3DXERR_INVALIDPARAMETER;
        bits += area.top * pitch + firstBit / 8;
    }
    *view = SurfaceView{bits, pitch, static_cast<uint32_t>(area.right - area.left),
                        static_cast<uint32_t>(area.bottom - area.top), info->format};
    return S_OK;
}

HRESULT MipLevel(IDirectDrawSurface7* texture, DWORD level, ComPtr<IDirectDrawSurface7>& out) {
    ComPtr<IDirectDrawSurface7> surface = ComPtr<IDirectDrawSurface7>::Share(texture);
    for (DWORD i = 0; i < level; ++i) {
        DDSCAPS2 caps = {};
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        ComPtr<IDirectDrawSurface7> next;
        if (surface->GetAttachedSurface(&caps, &next) != DD_OK || !next)
            return D3DXERR_MIPLEVELABSENT;
        surface = std::move(next);
    }
    out = std::move(surface);
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXLoadTextureFromSurface(LPDIRECT3DDEVICE7 device, LPDIRECTDRAWSURFACE7 texture,
                                          DWORD mipMapLevel, LPDIRECTDRAWSURFACE7 source,
                                          RECT* sourceRect, RECT* destRect,
                                          D3DX_FILTERTYPE filter) {
    FAULT_POINT("D3DXLoadTextureFromSurface", D3DXERR_INVALIDPARAMETER);
    if (!Started()) return D3DXERR_D3DXNOTSTARTEDYET;
    if (!device || !texture || !source) return D3DXERR_NULLPOINTER;
    if (filter != D3DX_FT_POINT && filter != D3DX_FT_LINEAR && filter != D3DX_FT_DEFAULT)
        return D3DXERR_BADFILTERTYPE;
    ComPtr<IDirectDrawSurface7> level;
    HRESULT result = MipLevel(texture, mipMapLevel, level);
    if (result != S_OK) return result;
    // One surface cannot be locked twice at once.
    if (level.Get() == source) return D3DXERR_INVALIDPARAMETER;

    SurfaceLock sourceLock;
    result = sourceLock.Lock(source);
    if (result != DD_OK) return result;
    SurfaceLock targetLock;
    result = targetLock.Lock(level.Get());
    if (result != DD_OK) return result;

    SurfaceView from;
    SurfaceView to;
    result = ViewOf(sourceLock.desc(), sourceRect, &from);
    if (result == S_OK) result = ViewOf(targetLock.desc(), destRect, &to);
    if (result == S_OK) result = ConvertSurface(from, to, filter);
    return result;
}
