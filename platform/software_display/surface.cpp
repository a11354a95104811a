// Surfaces: creation, description, locking, the attached depth buffer, the owner.
#include "platform/software_display/surface.h"

#include <new>
#include <utility>

#include "platform/fault/fault_injection.h"
#include "platform/software_display/quirks.h"

namespace software_display {
namespace {

// GetAttachedSurface: every requested cap must be present.
bool CapsMatch(const DDSCAPS2& have, const DDSCAPS2& want) {
    // Caps beyond those wanted don't count against a match, so a request with both words zero
    // matches any candidate.
    return (have.dwCaps & want.dwCaps) == want.dwCaps &&
           (have.dwCaps2 & want.dwCaps2) == want.dwCaps2;
}

}  // namespace

// `*surface` is written only once every level exists. A failure midway returns early, and `next`
// then releases the smaller levels already made. The plan must hold at least one level, or the
// result would be DD_OK with a null surface.
HRESULT Surface::Create(DirectDraw* owner, const SurfacePlans& plans,
                        IDirectDrawSurface7** surface) {
    // Smallest level first, so that each level is made holding the next.
    ComPtr<Surface> next;
    // The test comes before the decrement takes effect in the body, so the unsigned index ends
    // cleanly: a count of 3 visits 2, 1, 0.
    for (DWORD level = plans.count; level-- > 0;) {
        const SurfacePlan& plan = plans.levels[level];
        std::vector<uint8_t> pixels;
        try {
            pixels.assign(plan.storage.Size(), 0);
        } catch (const std::bad_alloc&) {
            return DDERR_OUTOFMEMORY;
        }
        Surface* made = new (std::nothrow) Surface(owner, plan, std::move(pixels), next);
        if (!made) return DDERR_OUTOFMEMORY;
        // Adopting takes over the new object's initial reference. The assignment also drops the
        // loop's reference on the smaller level, which leaves the one its larger neighbour holds.
        next = ComPtr<Surface>::Adopt(made);
    }
    *surface = next.Detach();
    return DD_OK;
}

// Adds no reference; the result is good only as long as the caller's own pointer.
Surface* Surface::FromInterface(IDirectDrawSurface7* surface) {
    return dynamic_cast<Surface*>(surface);
}

Surface::Surface(DirectDraw* owner, const SurfacePlan& plan, std::vector<uint8_t> pixels,
                 ComPtr<Surface> nextLevel)
    : ComObject(IID_IDirectDrawSurface7),
      owner_(ComPtr<DirectDraw>::Share(owner)),
      desc_(plan.desc),
      storage_(plan.storage),
      pixels_(std::move(pixels)),
      nextLevel_(std::move(nextLevel)) {}

Surface::~Surface() {
    // The depth buffer can outlive this surface when someone else holds a reference. Clearing its
    // back pointer keeps it from dangling and lets the buffer be attached elsewhere.
    if (depth_) depth_->parent_ = nullptr;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 attached) {
    FAULT_POINT("IDirectDrawSurface7::AddAttachedSurface", DDERR_CANNOTATTACHSURFACE);
    Surface* depth = attached ? FromInterface(attached) : nullptr;
    if (!depth) return DDERR_INVALIDPARAMS;
    // DirectDraw 7 attaches nothing but depth buffers, one to a surface that is not one.
    if (!(depth->desc_.ddsCaps.dwCaps & DDSCAPS_ZBUFFER)) return DDERR_CANNOTATTACHSURFACE;
    if (desc_.ddsCaps.dwCaps & DDSCAPS_ZBUFFER) return DDERR_CANNOTATTACHSURFACE;
    // Tested before this surface's own slot, so attaching the same buffer twice reports
    // DDERR_SURFACEALREADYATTACHED, while a second, different buffer gets
    // DDERR_CANNOTATTACHSURFACE.
    if (depth->parent_) return DDERR_SURFACEALREADYATTACHED;
    if (depth_) return DDERR_CANNOTATTACHSURFACE;
    if (depth->owner_.Get() != owner_.Get()) return DDERR_CANNOTATTACHSURFACE;
    if (depth->desc_.dwWidth != desc_.dwWidth || depth->desc_.dwHeight != desc_.dwHeight) {
        return DDERR_CANNOTATTACHSURFACE;
    }
    // A plain pointer, since a counted one would form a cycle with `depth_` and neither surface
    // would ever be freed.
    depth->parent_ = this;
    depth_ = ComPtr<Surface>::Share(depth);
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* attached) {
    FAULT_POINT("IDirectDrawSurface7::GetAttachedSurface", DDERR_NOTFOUND);
    if (!attached) return DDERR_INVALIDPARAMS;
    *attached = nullptr;
    if (!caps) return DDERR_INVALIDPARAMS;
    // The mip-map level wins when both match. Only the directly next level is looked at, so a
    // caller walks a chain by asking each returned surface in turn.
    for (Surface* candidate : {nextLevel_.Get(), depth_.Get()}) {
        if (candidate && CapsMatch(candidate->desc_.ddsCaps, *caps)) {
            candidate->AddRef();
            *attached = candidate;
            return DD_OK;
        }
    }
    return DDERR_NOTFOUND;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
    FAULT_POINT("IDirectDrawSurface7::GetSurfaceDesc", DDERR_GENERIC);
    // The caller must set dwSize beforehand; the whole structure is then overwritten.
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *desc = desc_;
    return DD_OK;
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD, HANDLE) {
    FAULT_POINT("IDirectDrawSurface7::Lock", DDERR_SURFACELOST);
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    size_t offset = 0;
    if (rect && !OffsetOf(*rect, &offset)) return DDERR_INVALIDPARAMS;
    // One lock at a time for the whole surface, even for rectangles that don't overlap. Each
    // rejection comes before `locked_` is set, so a failed call leaves the state unchanged.
    if (locked_) return DDERR_SURFACEBUSY;
    locked_ = true;
    // As real DirectDraw answers: the surface's own description with the memory address;
    // DDSD_LPSURFACE is not among the flags reported.
    *desc = desc_;
    desc->lpSurface = pixels_.data() + offset;
    ApplyLockQuirks(desc, ++locks_);  // nothing outside the test-only builds
    return DD_OK;
}

HRESULT Surface::Unlock(LPRECT) {
    FAULT_POINT("IDirectDrawSurface7::Unlock", DDERR_SURFACELOST);
    // DirectDraw 7 unlocks the whole surface, whatever rectangle is named.
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    return DD_OK;
}

HRESULT Surface::GetDDInterface(LPVOID* directDraw) {
    FAULT_POINT("IDirectDrawSurface7::GetDDInterface", DDERR_GENERIC);
    if (!directDraw) return DDERR_INVALIDPARAMS;
    owner_->AddRef();
    *directDraw = static_cast<IDirectDraw7*>(owner_.Get());
    return DD_OK;
}

bool Surface::OffsetOf(const RECT& rect, size_t* offset) const {
    const LONG width = static_cast<LONG>(desc_.dwWidth);
    const LONG height = static_cast<LONG>(desc_.dwHeight);
    // Right and bottom are exclusive, so they may equal the surface's size; empty and inverted
    // rectangles are refused.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > width || rect.bottom > height) {
        return false;
    }
    const uint32_t left = static_cast<uint32_t>(rect.left);
    const uint32_t top = static_cast<uint32_t>(rect.top);
    // Only the top left corner must sit on a unit boundary. For DXT1 at 64 pixels wide (4x4 blocks
    // of 8 bytes, pitch 128), left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
    if (left % storage_.unitWidth || top % storage_.unitHeight) return false;
    *offset = size_t{top / storage_.unitHeight} * storage_.pitch +
              size_t{left / storage_.unitWidth} * storage_.unitBytes;
    return true;
}

}  // namespace software_display
