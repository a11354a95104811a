// The DirectDraw 7 object of the software display.
#pragma once

#include "platform/software_display/com_object.h"

namespace software_display {

class Direct3D;

class DirectDraw final : public ComObject<IDirectDraw7> {
  public:
    // A new DirectDraw object with one reference for the caller.
    static HRESULT Create(IDirectDraw7** directDraw);

    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface,
                                            IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                                               LPDDENUMMODESCALLBACK2 callback) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC2 desc) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier,
                                                  DWORD flags) override;

    // Called by the Direct3D object QueryInterface handed out, as it goes away.
    void ForgetDirect3D() { direct3d_ = nullptr; }
    // Whether a Direct3D device of this object lives: there is at most one at a time.
    bool HasDevice() const { return hasDevice_; }
    void SetHasDevice(bool hasDevice) { hasDevice_ = hasDevice; }

  protected:
    // IDirect3D7: one Direct3D object per DirectDraw object, holding it alive.
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

  private:
    DirectDraw() : ComObject(IID_IDirectDraw7) {}
    ~DirectDraw() override = default;

    DWORD cooperativeLevel_ = 0;
    Direct3D* direct3d_ = nullptr;  // not owned: it holds a reference on this object
    bool hasDevice_ = false;
};

}  // namespace software_display
