#include "d3d_method/conversion_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fake_platform/fake_device.h"
#include "tests/fake_platform/fake_platform.h"

namespace {

using Calls = std::vector<std::string>;

const std::string kLockArguments =
    "(null, " + std::to_string(sizeof(DDSURFACEDESC2)) + ", 1, null)";

// Eight distinct bytes in the target's pixel after the load, whatever the source held.
constexpr uint64_t kTargetBytes = 0x8877665544332211ull;

TEST(ConversionProbe, MakesLoadsAndReadsTwoTexturesInOrder) {
    fake::Reset();
    DWORD converted = 0xDEADBEEF;
    {
        fake::FakeDeviceHolder device;
        ASSERT_TRUE(ProbeConversion(device.Get(), D3DX_SF_R5G6B5, converted, 0x80808080));
        // The source is made in A8R8G8B8, holds the test value when the load reads it, and is
        // released after the target; every lock has its unlock before the release.
        const Calls expected = {
            "D3DXCreateTexture(device1, null, 1x1, 2, null, null)",
            "  -> texture1",
            "texture1.Lock" + kLockArguments,
            "texture1.Unlock(null)",
            "D3DXCreateTexture(device1, null, 1x1, 4, null, null)",
            "  -> texture2",
            "D3DXLoadTextureFromSurface(device1, texture2, 0, texture1, null, null, 1) source "
            "80808080",
            "texture2.Lock" + kLockArguments,
            "texture2.Unlock(null)",
            "texture2.Release()",
            "texture1.Release()",
        };
        EXPECT_EQ(expected, device.CallsSince());
    }
    EXPECT_EQ(0x80808080u, converted);  // the default fake load copies the word unchanged
    EXPECT_EQ(fake::Errors(), Calls());
    EXPECT_EQ(0, fake::LiveObjects());
}

TEST(ConversionProbe, ReadsBackAsManyBytesAsTheTargetReports) {
    struct Case {
        DWORD bitCount;
        LONG pitch;
        bool succeeds;
        DWORD converted;
    } cases[] = {
        {8, 1, true, 0x11},       {16, 2, true, 0x2211},     {24, 3, true, 0x332211},
        {24, 8, true, 0x332211},  {32, 4, true, 0x44332211}, {0, 1, true, 0x11},
        {0, 2, true, 0x2211},     {0, 3, true, 0x332211},    {0, 4, true, 0x44332211},
        {0, 8, true, 0x44332211}, {0, -2, true, 0x44332211}, {0, 0, false, 0},
        {4, 4, false, 0},         {15, 2, false, 0},         {64, 8, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bit count " + std::to_string(c.bitCount) + ", pitch " +
                     std::to_string(c.pitch));
        fake::Script script;
        fake::TextureScript& target = script.textures[D3DX_SF_R5G6B5];
        target.bitCount = c.bitCount;
        target.pitch = c.pitch;
        target.convert = [](uint32_t) { return kTargetBytes; };
        fake::Reset(script);
        DWORD converted = 0xDEADBEEF;
        {
            fake::FakeDeviceHolder device;
            EXPECT_EQ(c.succeeds, ProbeConversion(device.Get(), D3DX_SF_R5G6B5, converted, 0));
            // The target is unlocked whether or not its bit count could be read.
            const Calls tail = {"texture2.Unlock(null)", "texture2.Release()",
                                "texture1.Release()"};
            const Calls calls = device.CallsSince();
            ASSERT_GE(calls.size(), tail.size());
            EXPECT_EQ(tail, Calls(calls.end() - 3, calls.end()));
        }
        EXPECT_EQ(c.converted, converted);
        EXPECT_EQ(fake::Errors(), Calls());
        EXPECT_EQ(0, fake::LiveObjects());
    }
}

TEST(ConversionProbe, FailsReleasingWhatItMadeTargetFirst) {
    struct Case {
        const char* name;
        int32_t format;
        void (*setUp)(fake::Script&);
        Calls releases;  // every Release the probe makes, in order
        bool createsTexture;
    } cases[] = {
        {"format Z16S0", D3DX_SF_Z16S0, [](fake::Script&) {}, {}, false},
        {"format Z24S8", D3DX_SF_Z24S8, [](fake::Script&) {}, {}, false},
        {"format DEPTHMAX", D3DX_SF_DEPTHMAX, [](fake::Script&) {}, {}, false},
        {"source not made",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_A8R8G8B8].createResult = DDERR_OUTOFMEMORY; },
         {},
         true},
        {"source granted another format",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_A8R8G8B8].grantedFormat = D3DX_SF_R5G6B5; },
         {"texture1.Release()"},
         true},
        {"source not locked",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_A8R8G8B8].lockResult = DDERR_SURFACELOST; },
         {"texture1.Release()"},
         true},
        {"source handed back null",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_A8R8G8B8].nullTexture = true; },
         {},
         true},
        {"source locked without memory",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_A8R8G8B8].nullLockSurface = true; },
         {"texture1.Release()"},
         true},
        {"target not made",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_R5G6B5].createResult = DDERR_GENERIC; },
         {"texture1.Release()"},
         true},
        {"target granted another format",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_R5G6B5].grantedFormat = D3DX_SF_X8R8G8B8; },
         {"texture2.Release()", "texture1.Release()"},
         true},
        {"target handed back null",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_R5G6B5].nullTexture = true; },
         {"texture1.Release()"},
         true},
        {"target not loaded",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_R5G6B5].loadFailures[0x7F7F7F7F] = E_FAIL; },
         {"texture2.Release()", "texture1.Release()"},
         true},
        {"target not locked",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_R5G6B5].lockResult = DDERR_SURFACELOST; },
         {"texture2.Release()", "texture1.Release()"},
         true},
        {"target locked without memory",
         D3DX_SF_R5G6B5,
         [](fake::Script& s) { s.textures[D3DX_SF_R5G6B5].nullLockSurface = true; },
         {"texture2.Release()", "texture1.Release()"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Script script;
        c.setUp(script);
        fake::Reset(script);
        DWORD converted = 0xDEADBEEF;
        {
            fake::FakeDeviceHolder device;
            EXPECT_FALSE(ProbeConversion(device.Get(), c.format, converted, 0x7F7F7F7F));
            Calls releases;
            bool created = false;
            for (const std::string& call : device.CallsSince()) {
                if (call.find(".Release()") != std::string::npos) releases.push_back(call);
                if (call.rfind("D3DXCreateTexture", 0) == 0) created = true;
            }
            EXPECT_EQ(c.releases, releases);
            EXPECT_EQ(c.createsTexture, created);
        }
        EXPECT_EQ(0u, converted);
        EXPECT_EQ(fake::Errors(), Calls());
        EXPECT_EQ(0, fake::LiveObjects());
    }
}

TEST(ConversionProbe, ProbesValuesNextToTheDepthRangeLikeAnyOther) {
    for (int32_t format : {255, 263}) {
        SCOPED_TRACE(format);
        fake::Reset();
        DWORD converted = 0;
        fake::FakeDeviceHolder device;
        EXPECT_TRUE(ProbeConversion(device.Get(), format, converted, 0x01020304));
        EXPECT_EQ(0x01020304u, converted);
        EXPECT_EQ(2u, fake::LogStartingWith("D3DXCreateTexture").size());
    }
}

}  // namespace
