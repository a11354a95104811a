// A DirectDraw 7 surface of the software display: its description and its pixels in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/software_display/com_object.h"
#include "platform/software_display/direct_draw.h"
#include "platform/software_display/storage.h"
#include "platform/software_display/surface_request.h"

namespace software_display {

class Surface final : public ComObject<IDirectDrawSurface7> {
  public:
    // The surfaces of a plan (see PlanSurfaces), pixels zeroed: the first with one reference
    // for the caller, each level holding the next. Every surface holds a reference on its owner.
    static HRESULT Create(DirectDraw* owner, const SurfacePlans& plans,
                          IDirectDrawSurface7** surface);
    // The surface behind an interface, or null when it is not one of the display's.
    static Surface* FromInterface(IDirectDrawSurface7* surface);

    const DDSURFACEDESC2& Desc() const { return desc_; }
    DirectDraw* Owner() const { return owner_.Get(); }

    HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE7 attached) override;
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS2 caps,
                                                 LPDIRECTDRAWSURFACE7* attached) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags,
                                   HANDLE event) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPRECT rect) override;
    HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID* directDraw) override;

  private:
    Surface(DirectDraw* owner, const SurfacePlan& plan, std::vector<uint8_t> pixels,
            ComPtr<Surface> nextLevel);
    ~Surface() override;

    // The byte offset of a rectangle's first pixel, false for a rectangle outside the
    // surface or not on a unit boundary.
    bool OffsetOf(const RECT& rect, size_t* offset) const;

    // Destroyed last (members go in reverse order): the attached surfaces and the pixels
    // go before the reference on the owner.
    ComPtr<DirectDraw> owner_;
    DDSURFACEDESC2 desc_;
    Storage storage_;
    std::vector<uint8_t> pixels_;
    bool locked_ = false;
    DWORD locks_ = 0;  // locks so far, for the test-only lock quirks
    Surface* parent_ = nullptr;  // the surface this depth buffer is attached to; it holds this
    ComPtr<Surface> nextLevel_;  // the next smaller mip-map level
    ComPtr<Surface> depth_;      // the attached depth buffer
};

}  // namespace software_display
