// DirectDraw 7 itself: creation, interfaces, cooperative level, display modes, identity.
#include <cstring>
#include <vector>

#include "display_test.h"
#include "enumformats_version.h"
#include "expected_formats.h"

namespace {

constexpr HRESULT kNoAggregation = static_cast<HRESULT>(0x80040110u);  // CLASS_E_NOAGGREGATION
const GUID kSomeGuid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

using DirectDrawTest = DisplayTest;

TEST_F(DirectDrawTest, CreateExAnswersItsArguments) {
    ComPtr<IDirectDraw7> other = MakeDirectDraw();
    DDDEVICEIDENTIFIER2 id{};
    ASSERT_EQ(other->GetDeviceIdentifier(&id, 0), DD_OK);
    GUID adapter = id.guidDeviceIdentifier;
    GUID some = kSomeGuid;
    struct Case {
        const char* name;
        GUID* driver;
        const IID* iid;
        IUnknown* outer;
        HRESULT expected;
    } cases[] = {
        {"default adapter", nullptr, &IID_IDirectDraw7, nullptr, DD_OK},
        {"hardware only", reinterpret_cast<GUID*>(1), &IID_IDirectDraw7, nullptr, DD_OK},
        {"emulation only", reinterpret_cast<GUID*>(2), &IID_IDirectDraw7, nullptr, DD_OK},
        {"the adapter's own GUID", &adapter, &IID_IDirectDraw7, nullptr, DD_OK},
        {"an unknown driver", &some, &IID_IDirectDraw7, nullptr, DDERR_INVALIDDIRECTDRAWGUID},
        {"not IDirectDraw7", nullptr, &IID_IDirect3D7, nullptr, DDERR_INVALIDPARAMS},
        {"aggregated", nullptr, &IID_IDirectDraw7, other.Get(), kNoAggregation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* dd = reinterpret_cast<void*>(1);
        EXPECT_EQ(DirectDrawCreateEx(c.driver, &dd, *c.iid, c.outer), c.expected);
        if (c.expected == DD_OK) {
            ASSERT_NE(dd, nullptr);
            EXPECT_EQ(static_cast<IDirectDraw7*>(dd)->Release(), 0u);
        } else {
            EXPECT_EQ(dd, nullptr);
        }
    }
    EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, QueryInterfaceGivesOneDirect3DThatKeepsDirectDrawAlive) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirect3D7> d3d, again;
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, d3d.AsVoid()), S_OK);
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, again.AsVoid()), S_OK);
    EXPECT_EQ(d3d.Get(), again.Get());
    EXPECT_EQ(RefCount(d3d.Get()), 2u);

    ComPtr<IDirectDraw7> back;
    ASSERT_EQ(d3d->QueryInterface(IID_IDirectDraw7, back.AsVoid()), S_OK);
    EXPECT_EQ(back.Get(), dd.Get());
    back.Reset();
    again.Reset();

    ComPtr<IUnknown> unknown;
    ASSERT_EQ(dd->QueryInterface(IID_IUnknown, unknown.AsVoid()), S_OK);
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(dd.Get()));
    unknown.Reset();

    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(dd->QueryInterface(IID_IDirectDrawSurface7, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(dd->QueryInterface(IID_IDirect3D7, nullptr), DDERR_INVALIDPARAMS);

    // The Direct3D object holds DirectDraw: both go only with the last reference.
    dd.Reset();
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 2u);
    ComPtr<IDirectDraw7> owner;
    ASSERT_EQ(d3d->QueryInterface(IID_IDirectDraw7, owner.AsVoid()), S_OK);
    DDSURFACEDESC2 mode{};
    mode.dwSize = sizeof(mode);
    EXPECT_EQ(owner->GetDisplayMode(&mode), DD_OK);
    owner.Reset();
    d3d.Reset();
}

TEST_F(DirectDrawTest, Direct3DCanBeAskedForAgainAfterItIsGone) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ComPtr<IDirect3D7> d3d;
        ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, d3d.AsVoid()), S_OK);
        EXPECT_EQ(RefCount(d3d.Get()), 1u);
        EXPECT_EQ(RefCount(dd.Get()), 2u) << "ours and the Direct3D object's";
        int calls = 0;
        EXPECT_EQ(d3d->EnumDevices(
                      [](LPSTR, LPSTR, LPD3DDEVICEDESC7, LPVOID context) -> HRESULT {
                          ++*static_cast<int*>(context);
                          return D3DENUMRET_OK;
                      },
                      &calls),
                  D3D_OK);
        EXPECT_EQ(calls, 3);
        d3d.Reset();
        EXPECT_EQ(SoftwareDisplayLiveObjects(), 1u);
        EXPECT_EQ(RefCount(dd.Get()), 1u);
    }
}

TEST_F(DirectDrawTest, CooperativeLevelIsNormalOrFullscreenExclusive) {
    HWND__ window{};
    struct Case {
        const char* name;
        HWND window;
        DWORD flags;
        HRESULT expected;
    } cases[] = {
        {"normal, no window", nullptr, DDSCL_NORMAL, DD_OK},
        {"normal with a window", &window, DDSCL_NORMAL, DD_OK},
        {"fullscreen exclusive", &window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE, DD_OK},
        {"no level", nullptr, 0, DDERR_INVALIDPARAMS},
        {"normal and exclusive", &window, DDSCL_NORMAL | DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {"exclusive, not fullscreen", &window, DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {"fullscreen, not exclusive", &window, DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
        {"exclusive without a window", nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE,
         DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IDirectDraw7> dd;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, dd.AsVoid(), IID_IDirectDraw7, nullptr), DD_OK);
        EXPECT_EQ(dd->SetCooperativeLevel(c.window, c.flags), c.expected);
    }
}

TEST_F(DirectDrawTest, SurfacesNeedACooperativeLevel) {
    ComPtr<IDirectDraw7> dd;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, dd.AsVoid(), IID_IDirectDraw7, nullptr), DD_OK);
    DDSURFACEDESC2 request = SurfaceRequest(DDSCAPS_OFFSCREENPLAIN, 4, 4);
    ComPtr<IDirectDrawSurface7> surface;
    EXPECT_EQ(dd->CreateSurface(&request, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd->CreateSurface(&request, &surface, nullptr), DD_OK);
}

TEST_F(DirectDrawTest, DisplayModeIsTheDesktop) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    DDSURFACEDESC2 mode{};
    mode.dwSize = sizeof(mode);
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwSize, sizeof(mode));
    EXPECT_EQ(mode.dwFlags,
              DWORD{DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE});
    EXPECT_EQ(mode.dwWidth, 1024u);
    EXPECT_EQ(mode.dwHeight, 768u);
    EXPECT_EQ(mode.lPitch, 4096);
    EXPECT_EQ(mode.dwRefreshRate, 60u);
    EXPECT_EQ(Describe(mode.ddpfPixelFormat), Describe(kX8R8G8B8));

    for (DWORD size : {DWORD{0}, DWORD{sizeof(mode) - 4}, DWORD{sizeof(mode) + 4}}) {
        SCOPED_TRACE(size);
        mode.dwSize = size;
        EXPECT_EQ(dd->GetDisplayMode(&mode), DDERR_INVALIDPARAMS);
    }
    EXPECT_EQ(dd->GetDisplayMode(nullptr), DDERR_INVALIDPARAMS);
}

struct Mode {
    DWORD width, height, bits, refresh;
};

HRESULT CALLBACK CollectMode(LPDDSURFACEDESC2 desc, LPVOID context) {
    auto* modes = static_cast<std::vector<DDSURFACEDESC2>*>(context);
    modes->push_back(*desc);
    return DDENUMRET_OK;
}

std::vector<DDSURFACEDESC2> Modes(IDirectDraw7* dd, DWORD flags, DDSURFACEDESC2* filter) {
    std::vector<DDSURFACEDESC2> modes;
    EXPECT_EQ(dd->EnumDisplayModes(flags, filter, &modes, CollectMode), DD_OK);
    return modes;
}

void ExpectModes(const std::vector<DDSURFACEDESC2>& got, const std::vector<Mode>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const DDSURFACEDESC2& desc = got[i];
        const Mode& mode = expected[i];
        SCOPED_TRACE(testing::Message() << "mode " << i << ": " << mode.width << "x" << mode.height
                                        << "x" << mode.bits);
        EXPECT_EQ(desc.dwSize, sizeof(desc));
        EXPECT_EQ(desc.dwWidth, mode.width);
        EXPECT_EQ(desc.dwHeight, mode.height);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, mode.bits);
        EXPECT_EQ(desc.lPitch, static_cast<LONG>(mode.width * mode.bits / 8));
        EXPECT_EQ(desc.dwRefreshRate, mode.refresh);
        const DDPIXELFORMAT& format = mode.bits == 8    ? kP8
                                      : mode.bits == 16 ? kR5G6B5
                                      : mode.bits == 24 ? kR8G8B8
                                                        : kX8R8G8B8;
        EXPECT_EQ(Describe(desc.ddpfPixelFormat), Describe(format));
    }
}

TEST_F(DirectDrawTest, EnumDisplayModesListsEveryDepthAtThreeSizes) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    std::vector<Mode> all;
    for (DWORD bits : {8, 16, 24, 32}) {
        for (auto size : {std::pair<DWORD, DWORD>{640, 480}, {800, 600}, {1024, 768}}) {
            all.push_back({size.first, size.second, bits, 0});
        }
    }
    {
        SCOPED_TRACE("no flags");
        ExpectModes(Modes(dd.Get(), 0, nullptr), all);
    }
    {
        SCOPED_TRACE("with refresh rates");
        for (Mode& mode : all) mode.refresh = 60;
        ExpectModes(Modes(dd.Get(), DDEDM_REFRESHRATES, nullptr), all);
    }
}

TEST_F(DirectDrawTest, EnumDisplayModesFilters) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    DDSURFACEDESC2 filter{};
    filter.dwSize = sizeof(filter);
    filter.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    filter.dwWidth = 640;
    filter.dwHeight = 480;
    {
        SCOPED_TRACE("640x480");
        ExpectModes(Modes(dd.Get(), 0, &filter),
                    {{640, 480, 8, 0}, {640, 480, 16, 0}, {640, 480, 24, 0}, {640, 480, 32, 0}});
    }
    filter.dwFlags = DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    filter.ddpfPixelFormat.dwRGBBitCount = 16;
    filter.dwRefreshRate = 60;
    {
        SCOPED_TRACE("16 bits at 60 Hz");
        ExpectModes(Modes(dd.Get(), DDEDM_REFRESHRATES, &filter),
                    {{640, 480, 16, 60}, {800, 600, 16, 60}, {1024, 768, 16, 60}});
    }
    filter.dwRefreshRate = 75;
    EXPECT_TRUE(Modes(dd.Get(), DDEDM_REFRESHRATES, &filter).empty()) << "no mode at 75 Hz";
}

HRESULT CALLBACK CountTwoModes(LPDDSURFACEDESC2, LPVOID context) {
    return ++*static_cast<int*>(context) < 2 ? DDENUMRET_OK : DDENUMRET_CANCEL;
}

TEST_F(DirectDrawTest, EnumDisplayModesStopsOnCancelAndChecksArguments) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    int calls = 0;
    EXPECT_EQ(dd->EnumDisplayModes(0, nullptr, &calls, CountTwoModes), DD_OK);
    EXPECT_EQ(calls, 2);

    DDSURFACEDESC2 filter{};
    filter.dwSize = sizeof(filter) - 4;
    calls = 0;
    EXPECT_EQ(dd->EnumDisplayModes(0, &filter, &calls, CountTwoModes), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->EnumDisplayModes(0, nullptr, &calls, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->EnumDisplayModes(0x4, nullptr, &calls, CountTwoModes), DDERR_INVALIDPARAMS);
    EXPECT_EQ(calls, 0);
}

TEST_F(DirectDrawTest, DeviceIdentifierSaysItIsTheSoftwareDisplay) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    DDDEVICEIDENTIFIER2 plain, host;
    std::memset(&plain, 0xCC, sizeof(plain));
    std::memset(&host, 0x33, sizeof(host));
    ASSERT_EQ(dd->GetDeviceIdentifier(&plain, 0), DD_OK);
    ASSERT_EQ(dd->GetDeviceIdentifier(&host, DDGDI_GETHOSTIDENTIFIER), DD_OK);
    EXPECT_EQ(std::memcmp(&plain, &host, sizeof(plain)), 0) << "one adapter, nothing behind it";

    EXPECT_STREQ(host.szDriver, "software_display");
    EXPECT_STREQ(host.szDescription, "enumformats software display");
    // The driver version is product.version.subversion.build, 16 bits each.
    EXPECT_EQ(host.liDriverVersion.HighPart >> 16, ENUMFORMATS_VERSION_MAJOR);
    EXPECT_EQ(host.liDriverVersion.HighPart & 0xFFFF, ENUMFORMATS_VERSION_MINOR);
    EXPECT_EQ(host.liDriverVersion.LowPart >> 16, DWORD{ENUMFORMATS_VERSION_PATCH});
    EXPECT_EQ(host.liDriverVersion.LowPart & 0xFFFF, 0u);
    EXPECT_EQ(host.dwVendorId, 0u);
    EXPECT_EQ(host.dwDeviceId, 0u);
    EXPECT_EQ(host.dwSubSysId, 0u);
    EXPECT_EQ(host.dwRevision, 0u);
    EXPECT_EQ(host.dwWHQLLevel, 0u);
    const GUID null{};
    EXPECT_NE(host.guidDeviceIdentifier, null);
    for (const GUID* known : {&IID_IDirectDraw7, &IID_IDirect3D7, &IID_IDirect3DHALDevice}) {
        EXPECT_NE(host.guidDeviceIdentifier, *known);
    }
    // The text fields are NUL-filled to their end, not left with the caller's bytes.
    EXPECT_EQ(host.szDriver[sizeof(host.szDriver) - 1], '\0');
    EXPECT_EQ(host.szDescription[sizeof(host.szDescription) - 1], '\0');

    EXPECT_EQ(dd->GetDeviceIdentifier(nullptr, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->GetDeviceIdentifier(&host, 0x2), DDERR_INVALIDPARAMS);
}

}  // namespace
