// The Direct3D 7 object of a DirectDraw object (what QueryInterface(IID_IDirect3D7) gives).
#pragma once

#include "platform/com_ptr.h"
#include "platform/software_display/com_object.h"
#include "platform/software_display/direct_draw.h"

namespace software_display {

class Direct3D final : public ComObject<IDirect3D7> {
  public:
    // A new Direct3D object of `owner`, holding a reference on it, with one reference for
    // the caller; null when out of memory.
    static Direct3D* Create(DirectDraw* owner);

    DirectDraw* Owner() const { return owner_.Get(); }

    HRESULT STDMETHODCALLTYPE EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback,
                                          LPVOID context) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFCLSID deviceGuid, LPDIRECTDRAWSURFACE7 renderTarget,
                                           LPDIRECT3DDEVICE7* device) override;
    HRESULT STDMETHODCALLTYPE EnumZBufferFormats(REFCLSID deviceGuid,
                                                 LPD3DENUMPIXELFORMATSCALLBACK callback,
                                                 LPVOID context) override;

  protected:
    // IDirectDraw7: the owner.
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

  private:
    explicit Direct3D(DirectDraw* owner);
    ~Direct3D() override;

    ComPtr<DirectDraw> owner_;
};

}  // namespace software_display
