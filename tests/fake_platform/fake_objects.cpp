/*
 * Implements fake COM objects that log their calls and answer from a script. A context creates its
 * device, Direct3D and DirectDraw objects up front and hands out counted references to them. The
 * scripted methods log first, then check that the object is still alive, and only then consult the
 * script, so even a rejected call appears in the log. Methods without a script go to one helper
 * that records an error. A surface holds a few pixel bytes, which a caller reaches by locking it
 * and the fake texture load rewrites.
 */
#include "tests/fake_platform/fake_objects.h"

#include <cstring>

namespace fake {
namespace {

// Calls back once per record, and with a null record before each index in `nullAt`;
// the callbacks run outside any allocation pause: they are the report's code.
void Enumerate(const std::vector<DDPIXELFORMAT>& records, const std::vector<std::size_t>& nullAt,
               LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
    // Runs one step past the last record so that a null can also follow it. With two records and
    // `nullAt` holding 0 and 2, the callback sees null, record 0, record 1, null. A repeated index
    // gives a null each time, and an index above the record count is never reached.
    for (std::size_t i = 0; i <= records.size(); ++i) {
        for (std::size_t at : nullAt) {
            if (at == i && callback(nullptr, context) == D3DENUMRET_CANCEL) return;
        }
        if (i == records.size()) return;
        // The callback receives a non-const pointer; handing it a copy keeps its writes out of the
        // script, so a later enumeration starts from the same records.
        DDPIXELFORMAT copy = records[i];
        // Cancelling ends the whole enumeration, including nulls still due. The callers return
        // D3D_OK all the same.
        if (callback(&copy, context) == D3DENUMRET_CANCEL) return;
    }
}

}  // namespace

// Does not touch the caller's output arguments; the only answer is E_NOTIMPL.
HRESULT Unexpected(const Tracked& object, const char* method) {
    AllocationPause pause;
    const std::string call = object.Name() + "." + method + "()";
    Record(call);
    RecordError(call + " is not a call the report makes");
    return E_NOTIMPL;
}

// ---- context ----------------------------------------------------------------

FakeContext::FakeContext(std::string name, const ContextScript& script) : Tracked(name) {
    AllocationPause pause;
    // Each null flag leaves its pointer null, and the matching getter then returns null. All three
    // objects take the same device script.
    if (!script.nullDevice) device_ = Make<FakeDevice>("device", script.device);
    if (!script.nullDirect3D) direct3d_ = Make<FakeDirect3D>("direct3d", script.device);
    if (!script.nullDirectDraw) directDraw_ = Make<FakeDirectDraw>("directdraw", script.device);
}

HRESULT FakeContext::QueryInterface(REFIID, void**) { return Unexpected(*this, "QueryInterface"); }

LPDIRECT3DDEVICE7 FakeContext::GetD3DDevice() {
    AllocationPause pause;
    Record(Name() + ".GetD3DDevice()");
    if (!CheckAlive("GetD3DDevice") || !device_) return nullptr;
    // The added reference belongs to the caller, who must release it; the context keeps its own.
    // GetD3D and GetDD follow the same rule.
    device_->DoAddRef();
    return device_;
}

LPDIRECT3D7 FakeContext::GetD3D() {
    AllocationPause pause;
    Record(Name() + ".GetD3D()");
    if (!CheckAlive("GetD3D") || !direct3d_) return nullptr;
    direct3d_->DoAddRef();
    return direct3d_;
}

LPDIRECTDRAW7 FakeContext::GetDD() {
    AllocationPause pause;
    Record(Name() + ".GetDD()");
    if (!CheckAlive("GetDD") || !directDraw_) return nullptr;
    directDraw_->DoAddRef();
    return directDraw_;
}

// Gives up only the context's own references, so an object that a caller still holds outlives the
// context.
void FakeContext::LastReleased() {
    AllocationPause pause;
    if (device_) device_->DoRelease();
    if (direct3d_) direct3d_->DoRelease();
    if (directDraw_) directDraw_->DoRelease();
}

// ---- DirectDraw ---------------------------------------------------------------

HRESULT FakeDirectDraw::QueryInterface(REFIID, void**) {
    return Unexpected(*this, "QueryInterface");
}
HRESULT FakeDirectDraw::CreateSurface(LPDDSURFACEDESC2, LPDIRECTDRAWSURFACE7*, IUnknown*) {
    return Unexpected(*this, "CreateSurface");
}
HRESULT FakeDirectDraw::EnumDisplayModes(DWORD, LPDDSURFACEDESC2, LPVOID, LPDDENUMMODESCALLBACK2) {
    return Unexpected(*this, "EnumDisplayModes");
}
HRESULT FakeDirectDraw::GetDisplayMode(LPDDSURFACEDESC2) {
    return Unexpected(*this, "GetDisplayMode");
}
HRESULT FakeDirectDraw::SetCooperativeLevel(HWND, DWORD) {
    return Unexpected(*this, "SetCooperativeLevel");
}

HRESULT FakeDirectDraw::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags) {
    AllocationPause pause;
    Record(Printf("%s.GetDeviceIdentifier(%u)", Name().c_str(), static_cast<unsigned>(flags)));
    if (!CheckAlive("GetDeviceIdentifier")) return DDERR_INVALIDOBJECT;
    // A scripted failure leaves the identifier unwritten.
    if (script_.identifierResult != 0) return script_.identifierResult;
    *identifier = script_.identifier;
    return DD_OK;
}

// ---- Direct3D -----------------------------------------------------------------

HRESULT FakeDirect3D::QueryInterface(REFIID, void**) { return Unexpected(*this, "QueryInterface"); }
HRESULT FakeDirect3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7, LPVOID) {
    return Unexpected(*this, "EnumDevices");
}
HRESULT FakeDirect3D::CreateDevice(REFCLSID, LPDIRECTDRAWSURFACE7, LPDIRECT3DDEVICE7*) {
    return Unexpected(*this, "CreateDevice");
}

HRESULT FakeDirect3D::EnumZBufferFormats(REFCLSID deviceGuid,
                                         LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
    {
        // The inner block ends the pause before Enumerate runs, so allocations made by the
        // callback are counted and can be made to fail. Widening the scope would hide them from
        // out-of-memory tests.
        AllocationPause pause;
        Record(Name() + ".EnumZBufferFormats(" + GuidText(deviceGuid) + ")");
        if (!CheckAlive("EnumZBufferFormats")) return DDERR_INVALIDOBJECT;
    }
    Enumerate(script_.zBufferFormats, script_.nullZBufferRecordsAt, callback, context);
    return D3D_OK;
}

// ---- device -------------------------------------------------------------------

HRESULT FakeDevice::QueryInterface(REFIID, void**) { return Unexpected(*this, "QueryInterface"); }
HRESULT FakeDevice::GetDirect3D(LPDIRECT3D7*) { return Unexpected(*this, "GetDirect3D"); }
HRESULT FakeDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7*) {
    return Unexpected(*this, "GetRenderTarget");
}

HRESULT FakeDevice::GetCaps(LPD3DDEVICEDESC7 desc) {
    AllocationPause pause;
    Record(Name() + ".GetCaps()");
    if (!CheckAlive("GetCaps")) return DDERR_INVALIDOBJECT;
    const std::vector<HRESULT>& results = script_.getCapsResults;
    const std::size_t call = getCapsCalls_++;
    const HRESULT result =
        results.empty() ? D3D_OK : results[call < results.size() ? call : results.size() - 1];
    if (result != 0) return result;
    // Everything except the device GUID reads as zero; a failed call returns earlier and leaves
    // `desc` alone.
    std::memset(desc, 0, sizeof *desc);
    desc->deviceGUID = script_.deviceGuid;
    return D3D_OK;
}

HRESULT FakeDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
    {
        // Scoped for the same reason as in EnumZBufferFormats: the callback must run with counting
        // on.
        AllocationPause pause;
        Record(Name() + ".EnumTextureFormats()");
        if (!CheckAlive("EnumTextureFormats")) return DDERR_INVALIDOBJECT;
    }
    Enumerate(script_.textureFormats, script_.nullTextureRecordsAt, callback, context);
    return D3D_OK;
}

// ---- surface ------------------------------------------------------------------

FakeSurface::FakeSurface(std::string name, const TextureScript& script, int32_t format)
    : Tracked(name), script_(script), format_(format) {
    // A known fill makes pixels that were never loaded recognizable: FirstWord returns CDCDCDCD
    // until Fill runs.
    std::memset(pixel_, 0xCD, sizeof pixel_);
}

HRESULT FakeSurface::QueryInterface(REFIID, void**) { return Unexpected(*this, "QueryInterface"); }
HRESULT FakeSurface::AddAttachedSurface(LPDIRECTDRAWSURFACE7) {
    return Unexpected(*this, "AddAttachedSurface");
}
HRESULT FakeSurface::GetAttachedSurface(LPDDSCAPS2, LPDIRECTDRAWSURFACE7*) {
    return Unexpected(*this, "GetAttachedSurface");
}
HRESULT FakeSurface::GetSurfaceDesc(LPDDSURFACEDESC2) {
    return Unexpected(*this, "GetSurfaceDesc");
}
HRESULT FakeSurface::GetDDInterface(LPVOID*) { return Unexpected(*this, "GetDDInterface"); }

ULONG FakeSurface::Release() {
    AllocationPause pause;
    // Tested before the count drops, while 1 still means that this is the final release. Releasing
    // a locked surface that has other references is accepted.
    if (locked_ && References() == 1) RecordError(Name() + " released while locked");
    return DoRelease();
}

HRESULT FakeSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) {
    AllocationPause pause;
    Record(Printf("%s.Lock(%s, %u, %u, %s)", Name().c_str(), rect ? "rect" : "null",
                  desc ? static_cast<unsigned>(desc->dwSize) : 0u, static_cast<unsigned>(flags),
                  event ? "event" : "null"));
    if (!CheckAlive("Lock")) return DDERR_INVALIDOBJECT;
    // A second lock is reported before the scripted result is considered, and the first lock stays
    // in force.
    if (locked_) {
        RecordError(Name() + " locked twice");
        return DDERR_SURFACEBUSY;
    }
    // A scripted failure leaves the surface unlocked, so a caller that unlocks after a failed Lock
    // is recorded as an error below.
    if (script_.lockResult != 0) return script_.lockResult;
    // The flags name just the fields filled in here; the rest of the caller's structure is not
    // changed.
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_LPSURFACE;
    desc->dwWidth = 1;
    desc->dwHeight = 1;
    desc->lPitch = script_.pitch;
    // With `nullLockSurface` the lock succeeds but offers no pixels. The surface still counts as
    // locked, so the caller must unlock it even then.
    desc->lpSurface = script_.nullLockSurface ? nullptr : pixel_;
    desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc->ddpfPixelFormat.dwRGBBitCount = script_.bitCount;
    locked_ = true;
    return DD_OK;
}

HRESULT FakeSurface::Unlock(LPRECT rect) {
    AllocationPause pause;
    Record(Printf("%s.Unlock(%s)", Name().c_str(), rect ? "rect" : "null"));
    if (!CheckAlive("Unlock")) return DDERR_INVALIDOBJECT;
    if (!locked_) {
        RecordError(Name() + " unlocked without a lock");
        return DDERR_NOTLOCKED;
    }
    locked_ = false;
    return DD_OK;
}

// Builds the value with the lowest byte first, whatever the host's byte order: bytes 01 02 03 04
// give 0x04030201. The casts come before the shifts so that the top byte is not shifted into the
// sign bit of an int.
uint32_t FakeSurface::FirstWord() const {
    return static_cast<uint32_t>(pixel_[0]) | static_cast<uint32_t>(pixel_[1]) << 8 |
           static_cast<uint32_t>(pixel_[2]) << 16 | static_cast<uint32_t>(pixel_[3]) << 24;
}

// Stores the lowest byte first, matching FirstWord: after Fill(0x0807060504030201) the pixel bytes
// run from 01 to 08 and FirstWord returns 0x04030201.
void FakeSurface::Fill(uint64_t bytes) {
    AllocationPause pause;
    for (unsigned char& byte : pixel_) {
        byte = static_cast<unsigned char>(bytes);
        bytes >>= 8;
    }
}

}  // namespace fake
