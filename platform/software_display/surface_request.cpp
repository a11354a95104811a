// CreateSurface's checks, in the order DirectDraw applies them: the caps, then the size, then
// the pixel format and what the format demands of the size.
#include "platform/software_display/surface_request.h"

#include "platform/software_display/device_kinds.h"
#include "platform/software_display/formats.h"

namespace software_display {
namespace {

enum class Kind { Primary, Texture, ZBuffer, Plain };

constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
constexpr DWORD kColorKeyFlags =
    DDSD_CKDESTOVERLAY | DDSD_CKDESTBLT | DDSD_CKSRCOVERLAY | DDSD_CKSRCBLT;

bool Has(DWORD caps, DWORD bits) { return (caps & bits) == bits; }

// The kind of surface the caps ask for, or DDERR_INVALIDCAPS for caps that contradict
// each other; DDERR_UNSUPPORTED and the like for what this adapter does not have.
HRESULT KindOf(const DDSCAPS2& caps, Kind* kind) {
    const DWORD c = caps.dwCaps;
    const int kinds =
        !!(c & DDSCAPS_PRIMARYSURFACE) + !!(c & DDSCAPS_TEXTURE) + !!(c & DDSCAPS_ZBUFFER);
    if (kinds > 1) return DDERR_INVALIDCAPS;
    if (Has(c, kMemoryCaps)) return DDERR_INVALIDCAPS;
    if (Has(c, DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM)) return DDERR_INVALIDCAPS;
    if (Has(c, DDSCAPS_ZBUFFER | DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    if ((c & DDSCAPS_MIPMAP) && !(c & DDSCAPS_TEXTURE)) return DDERR_INVALIDCAPS;
    if ((c & DDSCAPS_COMPLEX) && !(c & DDSCAPS_MIPMAP)) return DDERR_INVALIDCAPS;
    if (caps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE) {
        if (!(c & DDSCAPS_TEXTURE) || (c & kMemoryCaps)) return DDERR_INVALIDCAPS;
    }
    if (c & DDSCAPS_OVERLAY) return DDERR_NOOVERLAYHW;
    if (c & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER)) return DDERR_NOFLIPHW;
    *kind = (c & DDSCAPS_PRIMARYSURFACE) ? Kind::Primary
            : (c & DDSCAPS_TEXTURE)      ? Kind::Texture
            : (c & DDSCAPS_ZBUFFER)      ? Kind::ZBuffer
                                         : Kind::Plain;
    return DD_OK;
}

// Where the surface lives: video memory unless asked otherwise, as on a hardware adapter;
// managed textures are placed by Direct3D and say nothing.
DDSCAPS2 CompletedCaps(const DDSCAPS2& caps, Kind kind) {
    DDSCAPS2 completed = caps;
    if (!(caps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE)) {
        if (!(completed.dwCaps & kMemoryCaps)) completed.dwCaps |= DDSCAPS_VIDEOMEMORY;
        if ((completed.dwCaps & DDSCAPS_VIDEOMEMORY) &&
            !(completed.dwCaps & (DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM))) {
            completed.dwCaps |= DDSCAPS_LOCALVIDMEM;
        }
    }
    if (kind == Kind::Primary) completed.dwCaps |= DDSCAPS_VISIBLE;
    return completed;
}

HRESULT CheckMipMaps(const DDSURFACEDESC2& request) {
    DWORD levels = 1;
    if (request.dwFlags & DDSD_MIPMAPCOUNT) {
        if (request.dwMipMapCount == 0) return DDERR_INVALIDPARAMS;
        levels = request.dwMipMapCount;
    } else if (request.ddsCaps.dwCaps & DDSCAPS_MIPMAP) {
        // Without a count, a chain reaches down to 1x1.
        for (DWORD side = request.dwWidth | request.dwHeight; side > 1; side >>= 1) ++levels;
    }
    // Only single-level textures are offered.
    return levels == 1 ? DD_OK : DDERR_UNSUPPORTED;
}

HRESULT CheckSize(const DDSURFACEDESC2& request, Kind kind) {
    if (!Has(request.dwFlags, DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (request.dwWidth == 0 || request.dwHeight == 0) return DDERR_INVALIDPARAMS;
    const DWORD limit = kind == Kind::Texture ? kMaxTextureSize : kMaxSurfaceSize;
    if (request.dwWidth > limit || request.dwHeight > limit) return DDERR_TOOBIGSIZE;
    return DD_OK;
}

HRESULT ChooseFormat(const DDSURFACEDESC2& request, Kind kind, DDPIXELFORMAT* format) {
    if (!(request.dwFlags & DDSD_PIXELFORMAT)) {
        if (kind == Kind::ZBuffer) return DDERR_INVALIDPIXELFORMAT;
        *format = *DisplayFormat(DesktopMode().bitsPerPixel);
        return DD_OK;
    }
    if (request.ddpfPixelFormat.dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
    const PixelFormatList list = kind == Kind::ZBuffer   ? ZBufferFormats()
                                 : kind == Kind::Texture ? TextureFormats()
                                                         : OffscreenFormats();
    const DDPIXELFORMAT* listed = FindFormat(list, request.ddpfPixelFormat);
    if (!listed) return DDERR_INVALIDPIXELFORMAT;
    *format = *listed;
    return DD_OK;
}

}  // namespace

HRESULT PlanSurface(const DDSURFACEDESC2& request, DDSURFACEDESC2* plan, Storage* storage) {
    if (!(request.dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    // Client memory and flipping chains are not offered.
    if (request.dwFlags & DDSD_LPSURFACE) return DDERR_UNSUPPORTED;
    if ((request.dwFlags & DDSD_BACKBUFFERCOUNT) && request.dwBackBufferCount)
        return DDERR_NOFLIPHW;
    Kind kind;
    HRESULT hr = KindOf(request.ddsCaps, &kind);
    if (hr != DD_OK) return hr;

    DWORD width, height;
    DDPIXELFORMAT format;
    if (kind == Kind::Primary) {
        // The primary surface is the desktop: its size and format are not the caller's to say.
        if (request.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) {
            return DDERR_INVALIDPARAMS;
        }
        const DisplayMode desktop = DesktopMode();
        width = desktop.width;
        height = desktop.height;
        format = *DisplayFormat(desktop.bitsPerPixel);
    } else {
        if ((hr = CheckSize(request, kind)) != DD_OK) return hr;
        if ((hr = ChooseFormat(request, kind, &format)) != DD_OK) return hr;
        width = request.dwWidth;
        height = request.dwHeight;
    }
    if ((hr = CheckMipMaps(request)) != DD_OK) return hr;

    if (!StorageFor(format, width, height, storage)) return DDERR_INVALIDPIXELFORMAT;
    // DXTn surfaces exist only in whole blocks.
    if (storage->linear && (width % storage->unitWidth || height % storage->unitHeight)) {
        return DDERR_INVALIDPARAMS;
    }

    DDSURFACEDESC2 made{};
    made.dwSize = sizeof(DDSURFACEDESC2);
    made.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT |
                   (storage->linear ? DDSD_LINEARSIZE : DDSD_PITCH) |
                   (request.dwFlags & (kColorKeyFlags | DDSD_MIPMAPCOUNT | DDSD_TEXTURESTAGE));
    made.dwWidth = width;
    made.dwHeight = height;
    if (storage->linear) {
        made.dwLinearSize = static_cast<DWORD>(storage->Size());
    } else {
        made.lPitch = static_cast<LONG>(storage->pitch);
    }
    if (request.dwFlags & DDSD_MIPMAPCOUNT) made.dwMipMapCount = 1;
    if (request.dwFlags & DDSD_CKDESTOVERLAY) made.ddckCKDestOverlay = request.ddckCKDestOverlay;
    if (request.dwFlags & DDSD_CKDESTBLT) made.ddckCKDestBlt = request.ddckCKDestBlt;
    if (request.dwFlags & DDSD_CKSRCOVERLAY) made.ddckCKSrcOverlay = request.ddckCKSrcOverlay;
    if (request.dwFlags & DDSD_CKSRCBLT) made.ddckCKSrcBlt = request.ddckCKSrcBlt;
    made.ddpfPixelFormat = format;
    made.ddsCaps = CompletedCaps(request.ddsCaps, kind);
    if (request.dwFlags & DDSD_TEXTURESTAGE) made.dwTextureStage = request.dwTextureStage;
    *plan = made;
    return DD_OK;
}

}  // namespace software_display
