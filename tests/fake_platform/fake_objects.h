// The fake DirectDraw 7 / Direct3D 7 objects and the fake D3DX context.
#pragma once

#include "tests/fake_platform/recorder.h"

namespace fake {

// Declared ahead because FakeContext holds pointers to these classes, which are defined after it.
class FakeDirectDraw;
class FakeDirect3D;
class FakeDevice;

// A context holds one reference to each object it made and drops them at its last release.
class FakeContext final : public ID3DXContext, public Tracked {
  public:
    // The script is used only during construction, to decide which objects exist; later changes to
    // it have no effect on the context.
    FakeContext(std::string name, const ContextScript& script);
    // With two base classes, the address of the Tracked part can differ from that of the COM
    // interface. The cast selects the interface pointer, the one that users of the API hold.
    const void* Interface() const override { return static_cast<const ID3DXContext*>(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    LPDIRECT3DDEVICE7 STDMETHODCALLTYPE GetD3DDevice() override;
    LPDIRECT3D7 STDMETHODCALLTYPE GetD3D() override;
    LPDIRECTDRAW7 STDMETHODCALLTYPE GetDD() override;

  private:
    // Releases the three objects below, and skips those the script left out.
    void LastReleased() override;

    // This and the next two stay null when the script asks for a missing object; otherwise each
    // carries one reference owned by the context.
    FakeDevice* device_ = nullptr;
    FakeDirect3D* direct3d_ = nullptr;
    FakeDirectDraw* directDraw_ = nullptr;
};

// Only GetDeviceIdentifier answers from the script; the other DirectDraw methods declared here,
// apart from the reference counting, are recorded as errors.
class FakeDirectDraw final : public IDirectDraw7, public Tracked {
  public:
    FakeDirectDraw(std::string name, const DeviceScript& script) : Tracked(name), script_(script) {}
    const void* Interface() const override { return static_cast<const IDirectDraw7*>(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC2, LPDIRECTDRAWSURFACE7*,
                                            IUnknown*) override;
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC2, LPVOID,
                                               LPDDENUMMODESCALLBACK2) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC2) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier,
                                                  DWORD flags) override;

  private:
    // Held by value, so the object does not depend on how long the script passed to the
    // constructor lives.
    DeviceScript script_;
};

// Serves the depth buffer formats of the script, null records included. Creating or enumerating
// devices through it is an error, since the context supplies the device.
class FakeDirect3D final : public IDirect3D7, public Tracked {
  public:
    FakeDirect3D(std::string name, const DeviceScript& script) : Tracked(name), script_(script) {}
    const void* Interface() const override { return static_cast<const IDirect3D7*>(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE EnumDevices(LPD3DENUMDEVICESCALLBACK7, LPVOID) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFCLSID, LPDIRECTDRAWSURFACE7,
                                           LPDIRECT3DDEVICE7*) override;
    HRESULT STDMETHODCALLTYPE EnumZBufferFormats(REFCLSID deviceGuid,
                                                 LPD3DENUMPIXELFORMATSCALLBACK callback,
                                                 LPVOID context) override;

  private:
    DeviceScript script_;
};

// Scripted for capabilities and texture formats. GetCaps depends on how often it was called, so
// the order of calls on one device matters.
class FakeDevice final : public IDirect3DDevice7, public Tracked {
  public:
    FakeDevice(std::string name, const DeviceScript& script) : Tracked(name), script_(script) {}
    const void* Interface() const override { return static_cast<const IDirect3DDevice7*>(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE GetCaps(LPD3DDEVICEDESC7 desc) override;
    HRESULT STDMETHODCALLTYPE EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback,
                                                 LPVOID context) override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(LPDIRECT3D7*) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(LPDIRECTDRAWSURFACE7*) override;

  private:
    DeviceScript script_;
    // Position in the scripted GetCaps results. It advances on failed answers too, but not when
    // the device is no longer alive.
    std::size_t getCapsCalls_ = 0;
};

// A texture of one pixel. Lock and Unlock must pair up: a second lock, an unlock without a lock
// and a final release while locked are each recorded as errors.
class FakeSurface final : public IDirectDrawSurface7, public Tracked {
  public:
    FakeSurface(std::string name, const TextureScript& script, int32_t format);
    const void* Interface() const override { return static_cast<const IDirectDrawSurface7*>(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    // Does more than the Release of the other fakes: it checks for an outstanding lock before
    // dropping the reference.
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE7) override;
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS2, LPDIRECTDRAWSURFACE7*) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC2) override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags,
                                   HANDLE event) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPRECT rect) override;
    HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID*) override;

    // Lets the fake texture load find the failures and the conversion scripted for this surface as
    // its target.
    const TextureScript& Script() const { return script_; }
    // The format that was granted, which can differ from the one requested.
    int32_t Format() const { return format_; }
    bool Locked() const { return locked_; }
    // Covers only the first four of the eight pixel bytes, so a change in the upper half does not
    // show in the result.
    uint32_t FirstWord() const;
    // Overwrites all eight bytes and does not check for a lock; the caller does that.
    void Fill(uint64_t bytes);

  private:
    TextureScript script_;
    int32_t format_;
    // Set only by a Lock that succeeds, and cleared by Unlock.
    bool locked_ = false;
    // Eight bytes hold one pixel of up to 64 bits, and the alignment allows a reader of the locked
    // pointer to load it as a single 64-bit value.
    alignas(8) unsigned char pixel_[8];
};

// Records a call that the report must never make.
HRESULT Unexpected(const Tracked& object, const char* method);

}  // namespace fake
