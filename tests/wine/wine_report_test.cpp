// End-to-end runs of the Windows builds under Wine: enumformats.exe on Wine's DirectDraw 7,
// on Xvfb desktops of 16 and 24 bits, in a fresh directory, its message boxes answered by
// box_closer; what it wrote is compared with what device_formats asked DirectDraw directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/document_check.h"
#include "tests/wine/device_facts.h"
#include "tests/wine/section_text.h"
#include "tests/wine/wine_run.h"

namespace {

// The success message, "結果は result.html にあります。", in Shift-JIS.
const std::string kDoneText =
    "\x8c\x8b\x89\xca\x82\xcd result.html \x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";

// Every depth section that got a context names the device DirectDraw makes at that depth,
// identifies its driver as DirectDraw does, and lists exactly the formats DirectDraw
// enumerates there, textures first, in enumeration order. The desktop's depth always gets one.
void CheckDepthSections(const std::string& document, const DocumentSummary& summary,
                        const DeviceFacts& facts) {
    bool desktopSectionSeen = false;
    for (const DocumentSummary::Section& section : summary.sections) {
        SCOPED_TRACE("depth section " + std::to_string(section.depth));
        if (section.contextFailed) continue;
        desktopSectionSeen |= section.depth == facts.desktopDepth;
        const DeviceAtDepth* device = facts.At(section.depth);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->failure, "") << "the report has a device where DirectDraw made none";

        SectionText text = FindSection(document, section.depth);
        ASSERT_TRUE(text.found);
        EXPECT_EQ(text.head, ExpectedHead(device->deviceGuid, facts.identifier));
        std::vector<RawFormat> formats = device->textures;
        formats.insert(formats.end(), device->depthBuffers.begin(), device->depthBuffers.end());
        ASSERT_EQ(text.items.size(), formats.size());
        for (size_t i = 0; i < formats.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i) + " (" + text.items[i].name + ")");
            EXPECT_EQ(text.items[i].rows, ExpectedRows(formats[i]));
            EXPECT_EQ(text.items[i].picture, ExpectedPicture(formats[i]));
        }
    }
    EXPECT_TRUE(desktopSectionSeen) << "no context at the desktop's depth " << facts.desktopDepth;
}

// D3DX lists formats for a 640x480 mode exactly when DirectDraw offers that mode.
void CheckListings(const DocumentSummary& summary, const DeviceFacts& facts) {
    for (int bpp : {16, 24, 32}) {
        int formats = 0;
        for (const DocumentSummary::Listing& listing : summary.listings)
            if (listing.bpp == bpp) formats += listing.count;
        if (facts.HasMode(640, 480, bpp))
            EXPECT_GT(formats, 0) << "no D3DX formats for the offered mode 640x480x" << bpp;
        else
            EXPECT_EQ(formats, 0) << "D3DX formats for the absent mode 640x480x" << bpp;
    }
}

class WineReportRun : public testing::TestWithParam<WineCase> {};

TEST_P(WineReportRun, WritesWhatDirectDrawReports) {
    WineSession run = RunWine("report", GetParam());
    SCOPED_TRACE("run directory " + run.dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.File("boxes.txt"), "box\t\t" + kDoneText + "\nexit\t0\n");

    const std::string document = run.File("result.html");
    DocumentSummary summary;
    ASSERT_EQ(CheckDocument(document, &summary), "");
    const std::string device = run.File("device.txt");
    DeviceFacts facts;
    ASSERT_EQ(ReadDeviceFacts(device, &facts), "");
    ASSERT_TRUE(facts.hasIdentifier) << device;

    CheckDepthSections(document, summary, facts);
    CheckListings(summary, facts);
    if (GetParam().prefix == "desktop") {
        EXPECT_TRUE(facts.HasMode(640, 480, 16) || facts.HasMode(640, 480, 32))
            << "the virtual desktop offers no 640x480 mode, so no listing was tested";
    }
}

INSTANTIATE_TEST_SUITE_P(Wine, WineReportRun,
                         testing::ValuesIn(ConfiguredCases({
                             {"desktop_16bpp", 0, 16, "desktop"},
                             {"desktop_24bpp", 0, 24, "desktop"},
                             {"plain_24bpp", 0, 24, "plain"},
                         })),
                         WineCaseName);

class WineReportBlocked : public testing::TestWithParam<WineCase> {};

TEST_P(WineReportBlocked, SaysFileOpenErrorWhenResultIsADirectory) {
    WineSession run = RunWine("report", GetParam(), true);
    SCOPED_TRACE("run directory " + run.dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.File("boxes.txt"), "box\t\tfile open error.\nexit\t0\n");
    EXPECT_TRUE(IsDirectory(run.dir + "/result.html"));
}

INSTANTIATE_TEST_SUITE_P(Wine, WineReportBlocked,
                         testing::ValuesIn(ConfiguredCases({{"desktop_24bpp", 0, 24, "desktop"}})),
                         WineCaseName);

}  // namespace
