// D3DXInitialize / D3DXUninitialize and what the API answers outside a start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"
#include "platform/software_display/software_display.h"

namespace {

// Stops D3DX however often it was started.
void StopCompletely() {
    // Each call undoes one start and answers S_OK while there was one to undo. With two starts
    // open the loop makes three calls, the last one refused. A test can thus begin at zero
    // whatever ran before it in the same process.
    while (D3DXUninitialize() == S_OK) {
    }
}

// Asks through a query that fails outside a start, so asking opens no start of its own. It reads
// any failure as "not started", which relies on the display having a default device.
bool Started() {
    D3DX_DEVICEDESC description;
    return D3DXGetDeviceDescription(D3DX_DEFAULT, &description) == S_OK;
}

TEST(D3DXStartStop, EveryCallButTheErrorStringFailsOutsideAStart) {
    StopCompletely();
    D3DX_VIDMODE mode = {640, 480, 16, 0};
    D3DX_DEVICEDESC description;
    D3DX_SURFACEFORMAT format = D3DX_SF_A8R8G8B8;
    LPD3DXCONTEXT context = nullptr;
    DWORD width = 1, height = 1;
    LPDIRECTDRAWSURFACE7 texture = nullptr;
    struct Case {
        const char* call;
        // The lambdas capture by reference, so both rounds run against the same locals, and the
        // checks after the loop see anything a refused call wrote.
        std::function<HRESULT()> run;
    } cases[] = {
        {"D3DXUninitialize", [] { return D3DXUninitialize(); }},
        {"D3DXGetDeviceDescription",
         [&] { return D3DXGetDeviceDescription(D3DX_DEFAULT, &description); }},
        {"D3DXGetSurfaceFormat",
         [&] {
             return D3DXGetSurfaceFormat(D3DX_DEFAULT, &mode, D3DX_SC_COLORTEXTURE, 0, &format);
         }},
        {"D3DXCreateContextEx",
         [&] {
             return D3DXCreateContextEx(D3DX_DEFAULT, 0, nullptr, nullptr, 16, D3DX_DEFAULT,
                                        D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 640, 480,
                                        D3DX_DEFAULT, &context);
         }},
        {"D3DXCreateTexture",
         [&] {
             // The null device must not matter here: the row expects the not-started code, so that
             // check has to come before any check of the arguments. The load below, with all its
             // pointers null, asks the same.
             return D3DXCreateTexture(nullptr, nullptr, &width, &height, &format, nullptr, &texture,
                                      nullptr);
         }},
        {"D3DXLoadTextureFromSurface",
         [&] {
             return D3DXLoadTextureFromSurface(nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                                               D3DX_FT_POINT);
         }},
    };
    for (int round = 0; round < 2; ++round) {
        // Before the first start, and again after a stop.
        SCOPED_TRACE(round == 0 ? "never started" : "after a stop");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.call);
            EXPECT_EQ(c.run(), D3DXERR_D3DXNOTSTARTEDYET);
        }
        // Kept out of the table because it returns a count and no HRESULT. Zero is how it reports
        // failure.
        EXPECT_EQ(D3DXGetMaxSurfaceFormats(D3DX_DEFAULT, &mode, D3DX_SC_COLORTEXTURE), 0u);
        EXPECT_EQ(format, D3DX_SF_A8R8G8B8) << "written without a start";
        EXPECT_EQ(context, nullptr);
        EXPECT_EQ(texture, nullptr);
        // This pair turns "never started" into "after a stop" for the second round. If either call
        // failed, that round would test a different state from the one its trace names, hence
        // ASSERT.
        ASSERT_EQ(D3DXInitialize(), S_OK);
        ASSERT_EQ(D3DXUninitialize(), S_OK);
    }
}

TEST(D3DXStartStop, StartsNestAndEachStopUndoesOne) {
    StopCompletely();
    ASSERT_EQ(D3DXInitialize(), S_OK);
    ASSERT_EQ(D3DXInitialize(), S_OK);
    // Checked while both starts are open. After the stops, a zero would say nothing about what a
    // start holds on to.
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 0u) << "a start keeps no DirectDraw object";
    EXPECT_EQ(D3DXUninitialize(), S_OK);
    EXPECT_TRUE(Started()) << "one start is still open";
    EXPECT_EQ(D3DXUninitialize(), S_OK);
    EXPECT_FALSE(Started());
    // The count went 2, 1, 0. A third stop is refused and does not take it below zero.
    EXPECT_EQ(D3DXUninitialize(), D3DXERR_D3DXNOTSTARTEDYET);
}

// The devices as Direct3D itself enumerates them, for comparison.
struct EnumeratedDevice {
    // Both members are copies, so they stay valid after SetUp has released the objects that
    // supplied them.
    GUID guid;
    std::string description;
};

// `list` is the vector handed to EnumDevices. Appending in call order makes a device's place in
// the vector its enumeration index, which the tests compare with D3DX's index. Answering
// D3DENUMRET_OK keeps the enumeration going to the end.
HRESULT CALLBACK CollectDevice(LPSTR description, LPSTR, LPD3DDEVICEDESC7 caps, LPVOID list) {
    static_cast<std::vector<EnumeratedDevice>*>(list)->push_back({caps->deviceGUID, description});
    return D3DENUMRET_OK;
}

class D3DXDeviceDescriptions : public ::testing::Test {
  protected:
    void SetUp() override {
        // TearDown stops D3DX once, so SetUp has to begin with no start open for that one stop to
        // end at zero.
        StopCompletely();
        ComPtr<IDirectDraw7> directDraw;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, directDraw.AsVoid(), IID_IDirectDraw7, nullptr),
                  DD_OK);
        ComPtr<IDirect3D7> direct3d;
        ASSERT_EQ(directDraw->QueryInterface(IID_IDirect3D7, direct3d.AsVoid()), DD_OK);
        // Filled straight from Direct3D before D3DX is started, so the expected values owe nothing
        // to the code under test. The local pointers release their objects when SetUp returns,
        // which TearDown's count of zero depends on.
        ASSERT_EQ(direct3d->EnumDevices(CollectDevice, &devices_), D3D_OK);
        ASSERT_EQ(directDraw->GetDeviceIdentifier(&identifier_, 0), DD_OK);
        ASSERT_EQ(D3DXInitialize(), S_OK);
    }
    void TearDown() override {
        EXPECT_EQ(D3DXUninitialize(), S_OK);
        EXPECT_EQ(SoftwareDisplayLiveObjects(), 0u);
    }

    std::vector<EnumeratedDevice> devices_;
    DDDEVICEIDENTIFIER2 identifier_;
};

// The expected level, worked out from the GUID alone. A GUID that is none of the three, such as a
// software rasterizer's, falls through to the 2D level.
DWORD LevelOf(const GUID& guid) {
    if (guid == IID_IDirect3DTnLHalDevice) return D3DX_HWLEVEL_TL;
    if (guid == IID_IDirect3DHALDevice) return D3DX_HWLEVEL_RASTER;
    if (guid == IID_IDirect3DRefDevice) return D3DX_HWLEVEL_REFERENCE;
    return D3DX_HWLEVEL_2D;
}

TEST_F(D3DXDeviceDescriptions, EachIndexDescribesTheDeviceEnumeratedThere) {
    // With no devices the loop below would pass without checking anything.
    ASSERT_FALSE(devices_.empty());
    for (DWORD index = 0; index < devices_.size(); ++index) {
        SCOPED_TRACE(devices_[index].description);
        D3DX_DEVICEDESC description;
        ASSERT_EQ(D3DXGetDeviceDescription(index, &description), S_OK);
        EXPECT_EQ(description.deviceIndex, index);
        EXPECT_STREQ(description.driverDesc, devices_[index].description.c_str());
        EXPECT_EQ(description.hwLevel, LevelOf(devices_[index].guid));
        EXPECT_STREQ(description.ddDeviceID.szDescription, identifier_.szDescription);
        EXPECT_STREQ(description.ddDeviceID.szDriver, identifier_.szDriver);
        // Null names the primary display driver, just as SetUp passes null to DirectDrawCreateEx.
        EXPECT_EQ(description.pDriverGUID, nullptr);
    }
    D3DX_DEVICEDESC description;
    // The size is the first index past the end: with 3 devices, 0 to 2 are valid and 3 is refused.
    EXPECT_EQ(D3DXGetDeviceDescription(static_cast<DWORD>(devices_.size()), &description),
              D3DXERR_INVALIDD3DXDEVICEINDEX);
    EXPECT_EQ(D3DXGetDeviceDescription(D3DX_DEFAULT, nullptr), D3DXERR_NULLPOINTER);
}

TEST_F(D3DXDeviceDescriptions, DefaultIsTheTransformAndLightingHal) {
    D3DX_DEVICEDESC description;
    ASSERT_EQ(D3DXGetDeviceDescription(D3DX_DEFAULT, &description), S_OK);
    // D3DX_DEFAULT is answered with the real index of the chosen device. It must be in range
    // before it is used to look the device up in the next line.
    ASSERT_LT(description.deviceIndex, devices_.size());
    EXPECT_EQ(devices_[description.deviceIndex].guid, IID_IDirect3DTnLHalDevice);
    EXPECT_EQ(description.hwLevel, D3DX_HWLEVEL_TL);
    EXPECT_STRNE(description.driverDesc, "");
}

}  // namespace
