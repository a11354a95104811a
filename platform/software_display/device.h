// A Direct3D 7 device of the software display on its render target.
#pragma once

#include "platform/com_ptr.h"
#include "platform/software_display/com_object.h"
#include "platform/software_display/device_kinds.h"
#include "platform/software_display/direct3d.h"
#include "platform/software_display/surface.h"

namespace software_display {

class Device final : public ComObject<IDirect3DDevice7> {
  public:
    // A new device of that kind on `target`, holding references on the Direct3D object and
    // the target, with one reference for the caller; it occupies its DirectDraw object's one
    // device place while it lives.
    static HRESULT Create(Direct3D* direct3d, const DeviceKind& kind, Surface* target,
                          IDirect3DDevice7** device);

    HRESULT STDMETHODCALLTYPE GetCaps(LPD3DDEVICEDESC7 desc) override;
    HRESULT STDMETHODCALLTYPE EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback,
                                                 LPVOID context) override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(LPDIRECT3D7* direct3d) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(LPDIRECTDRAWSURFACE7* renderTarget) override;

  private:
    Device(Direct3D* direct3d, const DeviceKind& kind, Surface* target);
    ~Device() override;

    ComPtr<Direct3D> direct3d_;  // released after the target: it keeps DirectDraw alive
    ComPtr<Surface> target_;
    const DeviceKind& kind_;
};

}  // namespace software_display
