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
// each other; DDERR_NOOVERLAYHW / DDERR_NOFLIPHW for what this adapter does not have.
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
// a managed texture keeps its master copy in system memory and says so, as DirectDraw does.
DDSCAPS2 CompletedCaps(const DDSCAPS2& caps, Kind kind) {
    DDSCAPS2 completed = caps;
    if (caps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE) {
        completed.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    } else {
        if (!(completed.dwCaps & kMemoryCaps)) completed.dwCaps |= DDSCAPS_VIDEOMEMORY;
        if ((completed.dwCaps & DDSCAPS_VIDEOMEMORY) &&
            !(completed.dwCaps & (DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM))) {
            completed.dwCaps |= DDSCAPS_LOCALVIDMEM;
        }
    }
    if (kind == Kind::Primary) completed.dwCaps |= DDSCAPS_VISIBLE;
    return completed;
}

// DDSCAPS2_MIPMAPSUBLEVEL: marks every level of a chain below the first.
constexpr DWORD kMipMapSubLevel = 0x00010000;

DWORD LevelsDownToOne(DWORD width, DWORD height) {
    DWORD levels = 1;
    for (DWORD side = width > height ? width : height; side > 1; side >>= 1) ++levels;
    return levels;
}

// How many levels the request makes: DDSD_MIPMAPCOUNT, or without it a whole chain.
HRESULT CountLevels(const DDSURFACEDESC2& request, DWORD width, DWORD height, DWORD* levels) {
    const DWORD chain = LevelsDownToOne(width, height);
    if (request.dwFlags & DDSD_MIPMAPCOUNT) {
        if (request.dwMipMapCount == 0 || request.dwMipMapCount > chain) {
            return DDERR_INVALIDPARAMS;
        }
        // More than one level needs a mip-map chain asked for as such.
        if (request.dwMipMapCount > 1 &&
            !Has(request.ddsCaps.dwCaps, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX)) {
            return DDERR_INVALIDCAPS;
        }
        *levels = request.dwMipMapCount;
    } else {
        *levels = (request.ddsCaps.dwCaps & DDSCAPS_MIPMAP) ? chain : 1;
    }
    return DD_OK;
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

// The description of one level of the surface.
HRESULT PlanLevel(const DDSURFACEDESC2& request, const DDSCAPS2& caps, const DDPIXELFORMAT& format,
                  DWORD width, DWORD height, DWORD levelsLeft, SurfacePlan* plan) {
    Storage& storage = plan->storage;
    if (!StorageFor(format, width, height, &storage)) return DDERR_INVALIDPIXELFORMAT;
    DDSURFACEDESC2& made = plan->desc;
    made = DDSURFACEDESC2{};
    made.dwSize = sizeof(DDSURFACEDESC2);
    made.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT |
                   (storage.linear ? DDSD_LINEARSIZE : DDSD_PITCH) |
                   (request.dwFlags & (kColorKeyFlags | DDSD_TEXTURESTAGE));
    made.dwWidth = width;
    made.dwHeight = height;
    if (storage.linear) {
        made.dwLinearSize = static_cast<DWORD>(storage.Size());
    } else {
        made.lPitch = static_cast<LONG>(storage.pitch);
    }
    if ((caps.dwCaps & DDSCAPS_MIPMAP) || (request.dwFlags & DDSD_MIPMAPCOUNT)) {
        made.dwFlags |= DDSD_MIPMAPCOUNT;
        made.dwMipMapCount = levelsLeft;
    }
    if (request.dwFlags & DDSD_CKDESTOVERLAY) made.ddckCKDestOverlay = request.ddckCKDestOverlay;
    if (request.dwFlags & DDSD_CKDESTBLT) made.ddckCKDestBlt = request.ddckCKDestBlt;
    if (request.dwFlags & DDSD_CKSRCOVERLAY) made.ddckCKSrcOverlay = request.ddckCKSrcOverlay;
    if (request.dwFlags & DDSD_CKSRCBLT) made.ddckCKSrcBlt = request.ddckCKSrcBlt;
    made.ddpfPixelFormat = format;
    made.ddsCaps = caps;
    if (request.dwFlags & DDSD_TEXTURESTAGE) made.dwTextureStage = request.dwTextureStage;
    return DD_OK;
}

}  // namespace

HRESULT PlanSurfaces(const DDSURFACEDESC2& request, SurfacePlans* plans) {
    if (!(request.dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    // Client memory and flipping chains are not offered.
    if (request.dwFlags & DDSD_LPSURFACE) return DDERR_UNSUPPORTED;
    if ((request.dwFlags & DDSD_BACKBUFFERCOUNT) && request.dwBackBufferCount) {
        return DDERR_NOFLIPHW;
    }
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
    DWORD levels;
    if ((hr = CountLevels(request, width, height, &levels)) != DD_OK) return hr;

    DDSCAPS2 caps = CompletedCaps(request.ddsCaps, kind);
    for (DWORD level = 0; level < levels; ++level) {
        hr = PlanLevel(request, caps, format, width, height, levels - level, &plans->levels[level]);
        if (hr != DD_OK) return hr;
        // DXTn surfaces exist only in whole blocks; smaller mip-map levels round up to one.
        const Storage& storage = plans->levels[level].storage;
        if (level == 0 && storage.linear &&
            (width % storage.unitWidth || height % storage.unitHeight)) {
            return DDERR_INVALIDPARAMS;
        }
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        caps.dwCaps &= ~DDSCAPS_COMPLEX;
        caps.dwCaps2 |= kMipMapSubLevel;
    }
    plans->count = levels;
    return DD_OK;
}

}  // namespace software_display
