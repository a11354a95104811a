#include "d3d_method/depth_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/d3d_method/section_output.h"
#include "tests/fake_platform/fake_platform.h"
#include "tests/fake_platform/pixel_format.h"

namespace {

using Calls = std::vector<std::string>;

std::string SectionText(int depth) {
    return WrittenBy(
        [&](ReportFile& file) { WriteDepthSection(file, fake::DesktopWindow(), depth); });
}

DDDEVICEIDENTIFIER2 Identifier() {
    DDDEVICEIDENTIFIER2 identifier = {};
    std::strcpy(identifier.szDescription, "Fake <Adapter> & Co");
    std::strcpy(identifier.szDriver, "fake.drv");
    identifier.dwVendorId = 0x1234;
    identifier.dwDeviceId = 0xABCDEF01;
    identifier.dwSubSysId = 0;
    identifier.dwRevision = 0xFFFFFFFF;
    identifier.liDriverVersion.HighPart = (4 << 16) | 5;
    identifier.liDriverVersion.LowPart = (10u << 16) | 700;
    return identifier;
}

const char kIdentifierBlock[] =
    "description: Fake <Adapter> & Co<br>\r\n"
    "driver: fake.drv<br>\r\n"
    "VendorID: 00001234<br>\r\n"
    "DeviceID: ABCDEF01<br>\r\n"
    "SubSysID: 00000000<br>\r\n"
    "Revision: FFFFFFFF<br>\r\n"
    "version: 4.5.10.700<br>\r\n";

const char kHeading16[] = "<h3>640x480 16bpp</h3>\r\n";
const char kUnknownItem[] =
    "<li>D3DX_SF_UNKNOWN<ul><li>0 bpp\r\n<br>\r\n<span class=mask>"
    "********************************</span>\r\n</li></ul></li>\r\n";

fake::Script WithDevice(const fake::DeviceScript& device) {
    fake::Script script;
    script.contexts[16].device = device;
    return script;
}

TEST(DepthSection, NamesTheDeviceTypeAndIdentifiesOnlyHardwareAndUnknownDevices) {
    const GUID unknown = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        const GUID* guid;
        const char* line;
        bool identified;
    } cases[] = {
        {&IID_IDirect3DRampDevice, "device: Ramp<br>\r\n", false},
        {&IID_IDirect3DRGBDevice, "device: RGB<br>\r\n", false},
        {&IID_IDirect3DRefDevice, "device: Ref<br>\r\n", false},
        {&IID_IDirect3DNullDevice, "device: Null<br>\r\n", false},
        {&IID_IDirect3DHALDevice, "device: HAL<br>\r\n", true},
        {&IID_IDirect3DTnLHalDevice, "device: TnL HAL<br>\r\n", true},
        {&unknown, "device: unknown<br>\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fake::DeviceScript device;
        device.deviceGuid = *c.guid;
        device.identifier = Identifier();
        fake::Reset(WithDevice(device));
        EXPECT_EQ(std::string(kHeading16) + c.line + (c.identified ? kIdentifierBlock : "") +
                      "<ul>\r\n</ul>\r\n",
                  SectionText(16));
        EXPECT_EQ(c.identified ? 1u : 0u, fake::LogStartingWith("context1.GetDD()").size());
        EXPECT_EQ(fake::Errors(), Calls());
        EXPECT_EQ(0, fake::LiveObjects());
    }
}

TEST(DepthSection, MakesItsCallsInOrderAndReleasesEachObjectOnce) {
    fake::DeviceScript device;
    device.identifier = Identifier();
    device.textureFormats = {fake::PixelFormat(0, 0, 0, 0, 0, 0, 0)};
    device.zBufferFormats = {fake::PixelFormat(0, 0, 0, 0, 0, 0, 0)};
    fake::Reset(WithDevice(device));
    EXPECT_EQ(std::string(kHeading16) + "device: HAL<br>\r\n" + kIdentifierBlock + "<ul>\r\n" +
                  kUnknownItem + kUnknownItem + "</ul>\r\n",
              SectionText(16));
    const Calls expected = {
        "D3DXCreateContextEx(FFFFFFFF, 0, desktop, null, 16, FFFFFFFF, FFFFFFFF, FFFFFFFF, "
        "FFFFFFFF, 640, 480, FFFFFFFF)",
        "context1.GetD3DDevice()",
        "device1.AddRef()",
        "context1.GetD3D()",
        "direct3d1.AddRef()",
        "device1.GetCaps()",
        "context1.GetDD()",
        "directdraw1.AddRef()",
        "directdraw1.GetDeviceIdentifier(1)",
        "directdraw1.Release()",
        "device1.EnumTextureFormats()",
        "D3DXMakeSurfaceFormat(00000000)",
        "device1.GetCaps()",
        "direct3d1.EnumZBufferFormats(" + std::string("{84E63DE0-46AA-11CF-816F-0000C020156E}") +
            ")",
        "D3DXMakeSurfaceFormat(00000000)",
        "device1.Release()",
        "direct3d1.Release()",
        "context1.Release()",
        "device1.Release()",
        "direct3d1.Release()",
        "directdraw1.Release()",
    };
    EXPECT_EQ(expected, fake::Log());
    EXPECT_EQ(fake::Errors(), Calls());
    EXPECT_EQ(0, fake::LiveObjects());
}

TEST(DepthSection, ReportsEachFailureInTheDocumentAndGoesOn) {
    const std::string heading24 = "<h3>640x480 24bpp</h3>\r\n";
    struct Case {
        const char* name;
        void (*setUp)(fake::ContextScript&);
        std::string text;
    } cases[] = {
        {"no context", [](fake::ContextScript& c) { c.createResult = D3DXERR_INVALIDMODE; },
         heading24 + "<div>D3DXCreateContextEx failed.</div>\r\n"},
        {"first GetCaps fails",
         [](fake::ContextScript& c) {
             c.device.getCapsResults = {DDERR_GENERIC, 0};
         },
         heading24 + "<ul>\r\n" + kUnknownItem + kUnknownItem + "</ul>\r\n"},
        {"second GetCaps fails",
         [](fake::ContextScript& c) {
             c.device.getCapsResults = {0, DDERR_GENERIC};
         },
         heading24 + "device: HAL<br>\r\n" + kIdentifierBlock + "<ul>\r\n" + kUnknownItem +
             "<div>GetCaps failed.</div>\r\n</ul>\r\n"},
        {"no identifier", [](fake::ContextScript& c) { c.device.identifierResult = DDERR_GENERIC; },
         heading24 + "device: HAL<br>\r\n<ul>\r\n" + kUnknownItem + kUnknownItem + "</ul>\r\n"},
        {"no formats",
         [](fake::ContextScript& c) {
             c.device.textureFormats.clear();
             c.device.zBufferFormats.clear();
         },
         heading24 + "device: HAL<br>\r\n" + kIdentifierBlock + "<ul>\r\n</ul>\r\n"},
        // A context made without its device or its Direct3D object was not made whole.
        {"created without a context", [](fake::ContextScript& c) { c.nullContext = true; },
         heading24 + "<div>D3DXCreateContextEx failed.</div>\r\n"},
        {"no device handed out", [](fake::ContextScript& c) { c.nullDevice = true; },
         heading24 + "<div>D3DXCreateContextEx failed.</div>\r\n"},
        {"no Direct3D handed out", [](fake::ContextScript& c) { c.nullDirect3D = true; },
         heading24 + "<div>D3DXCreateContextEx failed.</div>\r\n"},
        {"neither handed out",
         [](fake::ContextScript& c) {
             c.nullDevice = true;
             c.nullDirect3D = true;
         },
         heading24 + "<div>D3DXCreateContextEx failed.</div>\r\n"},
        {"no DirectDraw handed out", [](fake::ContextScript& c) { c.nullDirectDraw = true; },
         heading24 + "device: HAL<br>\r\n<ul>\r\n" + kUnknownItem + kUnknownItem + "</ul>\r\n"},
        {"null records among the formats",
         [](fake::ContextScript& c) {
             c.device.nullTextureRecordsAt = {0, 1};
             c.device.nullZBufferRecordsAt = {1};
         },
         heading24 + "device: HAL<br>\r\n" + kIdentifierBlock + "<ul>\r\n" + kUnknownItem +
             kUnknownItem + "</ul>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Script script;
        fake::ContextScript& context = script.contexts[24];
        context.device.identifier = Identifier();
        context.device.textureFormats = {fake::PixelFormat(0, 0, 0, 0, 0, 0, 0)};
        context.device.zBufferFormats = {fake::PixelFormat(0, 0, 0, 0, 0, 0, 0)};
        c.setUp(context);
        fake::Reset(script);
        EXPECT_EQ(c.text, SectionText(24));
        EXPECT_EQ(fake::Errors(), Calls());
        EXPECT_EQ(0, fake::LiveObjects());
    }
}

TEST(DeviceIdentifier, WritesDriverTextsUpToTheirFirstNulOrTheEndOfTheField) {
    DDDEVICEIDENTIFIER2 identifier = Identifier();
    identifier.szDescription[0] = '\0';
    std::memset(identifier.szDriver, 'd', sizeof identifier.szDriver);  // no NUL at all
    fake::DeviceScript device;
    device.identifier = identifier;
    fake::Reset(WithDevice(device));
    const std::string text = SectionText(16);
    EXPECT_NE(std::string::npos, text.find("\r\ndescription: <br>\r\ndriver: " +
                                           std::string(512, 'd') + "<br>\r\nVendorID: "));
}

TEST(DepthSection, RunningOutOfMemoryAnywhereStillReleasesEverything) {
    fake::DeviceScript device;
    device.identifier = Identifier();
    const DDPIXELFORMAT known = fake::PixelFormat(DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0);
    device.textureFormats = {known, known};
    device.zBufferFormats = {known};
    fake::Script script = WithDevice(device);
    script.knownFormats = {{known, D3DX_SF_R5G6B5}};
    bool completed = false;
    for (long failAt = 0; !completed; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        fake::Reset(script);
        files::ScopedWorkingDirectory directory;
        {
            ReportFile file("section.html", "wb");
            fake::FailAllocationsFrom(failAt);
            try {
                WriteDepthSection(file, fake::DesktopWindow(), 16);
                EXPECT_EQ(0, fake::AllocationsFailed());
                completed = true;
            } catch (const std::bad_alloc&) {
            }
            fake::FailAllocationsFrom(-1);
        }
        EXPECT_EQ(fake::Errors(), Calls());
        EXPECT_EQ(0, fake::LiveObjects());
        ASSERT_LT(failAt, 10000);
    }
}

}  // namespace
