// The whole run on a software display that answers oddly: driver texts that fill their fields
// with no NUL or hold markup, line breaks and Shift-JIS bytes; enumerated records with every
// flag and mask bit set or odd FourCC codes; locks that report odd pitches and bit counts;
// render targets refused at every depth.
// Each run is checked as the fault sweep checks it, and the odd data must come out as the
// document rules say.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/d3dx.h"
#include "platform/software_display/quirks.h"
#include "tests/support/document_check.h"
#include "tests/sweep/isolated_run.h"

namespace {

// R5G6B5 as the display lists it: a texture format that every probe converts into.
const DDPIXELFORMAT kR5G6B5 = {
    sizeof(DDPIXELFORMAT), DDPF_RGB, 0, {16}, {0xF800}, {0x07E0}, {0x001F}, {0}};

// `count` bytes cycling through printable ASCII, starting at `first`.
std::string Filler(size_t count, char first) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>(' ' + (first - ' ' + i) % 95);
    return text;
}

// The texts of the items of format `name`, in document order.
std::vector<std::string> ItemsNamed(const std::string& document, const std::string& name) {
    std::vector<std::string> items;
    const std::string start = "<li>" + name + "<ul><li>";
    const std::string end = "</li></ul></li>\r\n";
    for (size_t at = document.find(start); at != std::string::npos;
         at = document.find(start, at + 1)) {
        size_t stop = document.find(end, at);
        if (stop == std::string::npos) break;
        items.push_back(document.substr(at, stop + end.size() - at));
    }
    return items;
}

// An item without its probe lines.
std::string WithoutProbes(const std::string& item) {
    const std::string mask = "</span>\r\n";
    return item.substr(0, item.find(mask) + mask.size()) + "</li></ul></li>\r\n";
}

size_t Occurrences(const std::string& document, const std::string& text) {
    size_t count = 0;
    for (size_t at = document.find(text); at != std::string::npos; at = document.find(text, at + 1))
        ++count;
    return count;
}

class OddPlatform : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/enumformats-odd-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { rmdir(dir_.c_str()); }

    // A whole run with these quirks; it must be clean by every check of the sweep.
    RunOutcome Run(const SoftwareDisplayQuirks& quirks) {
        RunOutcome outcome =
            RunIsolated(dir_, [quirks] { SoftwareDisplayQuirksForTests() = quirks; });
        const RunVerdict verdict = CheckRun(outcome);
        for (const std::string& note : verdict.notes) ADD_FAILURE() << note;
        EXPECT_TRUE(outcome.documentWritten);
        return outcome;
    }

    std::string dir_;
};

TEST_F(OddPlatform, DriverTextsAreInsertedAsTheirBytesUpToTheirField) {
    struct Case {
        const char* what;
        std::string description;
        std::string driver;
        std::string deviceDescription;
    };
    const std::string markup = "<b>&amp; R&D</b>\r\nline two";
    // "テスト表示" in Shift-JIS: 表 ends in the byte 0x5C, a backslash in ASCII.
    const std::string shiftJis = "\x83\x65\x83\x58\x83\x67\x95\x5C\x8E\xA6";
    const Case cases[] = {
        {"fields filled to the last byte", Filler(512, 'a'), Filler(512, 'A'), Filler(255, '0')},
        {"markup, CR LF and Shift-JIS", markup + shiftJis, shiftJis + "&<", shiftJis + markup},
        {"empty texts", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoftwareDisplayQuirks quirks;
        quirks.replaceIdentifier = true;
        quirks.identifierDescription = c.description;
        quirks.identifierDriver = c.driver;
        quirks.replaceDeviceDescription = true;
        quirks.deviceDescription = c.deviceDescription;
        const RunOutcome run = Run(quirks);
        DocumentSummary summary;
        ASSERT_EQ(CheckDocument(run.document, &summary), "");

        // Every section with a hardware device identifies the driver by exactly these bytes.
        size_t identified = 0;
        for (const DocumentSummary::Section& section : summary.sections)
            identified += section.hasIdentifier;
        EXPECT_GT(identified, 0u);
        const std::string block =
            "description: " + c.description + "<br>\r\ndriver: " + c.driver + "<br>\r\nVendorID: ";
        EXPECT_EQ(Occurrences(run.document, block), identified);
        EXPECT_EQ(summary.deviceDescription, c.deviceDescription);
    }
}

TEST_F(OddPlatform, ALongDeviceDescriptionIsCutToATerminatedDriverDescription) {
    for (size_t length : {255u, 256u, 600u}) {
        SCOPED_TRACE(length);
        SoftwareDisplayQuirks quirks;
        quirks.replaceDeviceDescription = true;
        quirks.deviceDescription = Filler(length, 'k');
        const std::string kept = quirks.deviceDescription.substr(0, 255);

        SoftwareDisplayQuirksForTests() = quirks;
        ASSERT_EQ(D3DXInitialize(), S_OK);
        D3DX_DEVICEDESC description;
        std::memset(&description, 0x55, sizeof description);
        EXPECT_EQ(D3DXGetDeviceDescription(D3DX_DEFAULT, &description), S_OK);
        EXPECT_EQ(D3DXUninitialize(), S_OK);
        SoftwareDisplayQuirksForTests() = SoftwareDisplayQuirks();
        ASSERT_NE(std::memchr(description.driverDesc, '\0', sizeof description.driverDesc),
                  nullptr);
        EXPECT_EQ(std::string(description.driverDesc), kept);

        DocumentSummary summary;
        const RunOutcome run = Run(quirks);
        ASSERT_EQ(CheckDocument(run.document, &summary), "");
        EXPECT_EQ(summary.deviceDescription, kept);
    }
}

TEST_F(OddPlatform, OddRecordsAreListedAsUnknownFormatsInEveryEnumeration) {
    DDPIXELFORMAT everything;
    std::memset(&everything, 0xFF, sizeof everything);
    everything.dwSize = sizeof(DDPIXELFORMAT);
    everything.dwFourCC = 0;
    DDPIXELFORMAT cutCode = {};
    cutCode.dwSize = sizeof(DDPIXELFORMAT);
    cutCode.dwFlags = DDPF_FOURCC;
    cutCode.dwFourCC = MAKEFOURCC('D', '\0', 'T', '1');

    SoftwareDisplayQuirks quirks;
    quirks.extraTextureFormats = {everything, cutCode};
    quirks.extraZBufferFormats = {everything, cutCode};
    const RunOutcome run = Run(quirks);
    DocumentSummary summary;
    ASSERT_EQ(CheckDocument(run.document, &summary), "");

    // Every flag row, in table order; the FourCC line ends at the code's first zero byte,
    // so the flag words follow "FourCC:" directly; the stencil mask is painted last.
    const std::string everythingItem =
        "<li>D3DX_SF_UNKNOWN<ul><li>-1 bpp\r\n"
        "R:FFFFFFFF G:FFFFFFFF B:FFFFFFFF\r\nA:FFFFFFFF\r\nL:FFFFFFFF\r\nL:FFFFFFFF\r\n"
        "du:FFFFFFFF\r\ndv:FFFFFFFF\r\nZ:-1 bpp\r\nFFFFFFFF\r\nFFFFFFFF\r\nS:FFFFFFFF\r\n"
        "FourCC: AlphaPreMult RGBtoYUV compressed<br>\r\n<span class=mask>" +
        std::string(32, 'S') + "</span>\r\n</li></ul></li>\r\n";
    const std::string cutCodeItem =
        "<li>D3DX_SF_UNKNOWN<ul><li>0 bpp\r\nFourCC:D<br>\r\n<span class=mask>" +
        std::string(32, '*') + "</span>\r\n</li></ul></li>\r\n";
    size_t lists = 0;
    for (const DocumentSummary::Section& section : summary.sections) {
        if (!section.contextFailed) lists += 2;  // its texture and its depth-buffer list
    }
    EXPECT_GT(lists, 0u);
    EXPECT_EQ(Occurrences(run.document, everythingItem + cutCodeItem), lists);
}

TEST_F(OddPlatform, LocksWithOddPitchesAndBitCountsGiveProbesOnlyForReadableCounts) {
    const RunOutcome plainRun = Run(SoftwareDisplayQuirks());
    const std::vector<std::string> plain = ItemsNamed(plainRun.document, "D3DX_SF_R5G6B5");
    ASSERT_FALSE(plain.empty());
    ASSERT_NE(plain[0], WithoutProbes(plain[0]));

    struct Case {
        const char* what;
        DWORD from;  // the first lock of the texture that answers oddly
        LONG pitch;
        DWORD bitCount;
        bool probed;  // the probes still read a value back
    };
    // The probe's read-back is the target's second lock; the conversion's lock is its first.
    const Case cases[] = {
        {"pitch 0", 2, 0, 16, true},
        {"negative pitch", 2, -2, 16, true},
        {"4 bits", 2, 2, 4, false},
        {"15 bits", 2, 2, 15, false},
        {"0 bits, pitch 0", 2, 0, 0, false},
        {"0 bits, pitch 2", 2, 2, 0, true},
        {"0 bits, negative pitch", 2, -1, 0, true},
        {"every lock with a negative pitch", 1, -8, 16, true},
        {"every lock with 0 bits", 1, 8, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoftwareDisplayQuirks quirks;
        quirks.oddLocks = true;
        quirks.lockFormat = kR5G6B5;
        quirks.lockFrom = c.from;
        quirks.lockPitch = c.pitch;
        quirks.lockBitCount = c.bitCount;
        const RunOutcome run = Run(quirks);
        ASSERT_EQ(CheckDocument(run.document), "");
        const std::vector<std::string> items = ItemsNamed(run.document, "D3DX_SF_R5G6B5");
        ASSERT_EQ(items.size(), plain.size());
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i], c.probed ? plain[i] : WithoutProbes(plain[i]));
    }
}

// Wine without a Direct3D renderer ("no3d") lists its Direct3D devices but refuses every 3D
// render target (DDERR_NODIRECTDRAWHW) and enumerates no depth-buffer format: each depth
// section says that no context was made, the D3DX part still describes the device Direct3D
// lists and lists no formats (as Wine's run shows, tests/wine).
TEST_F(OddPlatform, RefusedRenderTargetsAtEveryDepthGiveCreationFailures) {
    SoftwareDisplayQuirks quirks;
    quirks.refusedRenderTargetBits = {16, 24, 32};
    quirks.renderTargetRefusal = DDERR_NODIRECTDRAWHW;
    quirks.noZBufferFormats = true;
    const RunOutcome run = Run(quirks);
    DocumentSummary summary;
    ASSERT_EQ(CheckDocument(run.document, &summary), "");
    ASSERT_EQ(summary.sections.size(), 3u);
    for (const DocumentSummary::Section& section : summary.sections) {
        SCOPED_TRACE("depth section " + std::to_string(section.depth));
        EXPECT_TRUE(section.contextFailed);
    }
    EXPECT_EQ(Occurrences(run.document, "<div>D3DXCreateContextEx failed.</div>\r\n"), 3u);
    EXPECT_FALSE(summary.deviceDescription.empty());
    ASSERT_EQ(summary.listings.size(), 18u);
    for (const DocumentSummary::Listing& listing : summary.listings) {
        SCOPED_TRACE(listing.caption + " " + std::to_string(listing.bpp));
        EXPECT_EQ(listing.count, 0);
    }
}

}  // namespace
