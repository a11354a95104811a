// End-to-end runs of the Windows builds under Wine: enumformats.exe on Wine's DirectDraw 7,
// on Xvfb desktops of 16 and 24 bits, in a fresh directory, its message boxes answered by
// box_closer; what it wrote is compared with what device_formats asked DirectDraw directly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/document_check.h"
#include "tests/wine/device_facts.h"
#include "tests/wine/section_text.h"

namespace {

// The success message, "結果は result.html にあります。", in Shift-JIS.
const std::string kDoneText =
    "\x8c\x8b\x89\xca\x82\xcd result.html \x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";

struct Case {
    std::string name;
    int bits;            // 32 or 64: which Windows build
    int screenDepth;     // of the Xvfb screen
    std::string prefix;  // "desktop": Wine's 1024x768 virtual desktop; "plain": Xvfb's screen
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string BuildDir(int bits) { return bits == 32 ? WINE_BUILD32 : WINE_BUILD64; }

std::vector<Case> Cases(std::initializer_list<Case> cases) {
    std::vector<Case> configured;
    for (int bits : {32, 64}) {
        if (BuildDir(bits).empty()) continue;
        for (Case c : cases) {
            c.bits = bits;
            c.name = "win" + std::to_string(bits) + "_" + c.name;
            configured.push_back(c);
        }
    }
    return configured;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

struct RunOutput {
    bool finished = false;  // run_report.sh ended with status 0
    std::string dir;
    std::string boxes;
    std::string document;
    std::string device;
};

// Runs enumformats.exe in a fresh directory of the test run's prefix root; with
// resultIsDirectory, result.html exists there as a directory beforehand.
RunOutput RunReport(const Case& c, bool resultIsDirectory = false) {
    std::string root = ReadFile(WINE_ROOT_FILE);
    root = root.substr(0, root.find('\n'));
    RunOutput run;
    std::string pattern = root + "/run.XXXXXX";
    if (root.empty() || !mkdtemp(&pattern[0])) return run;
    run.dir = pattern;
    if (resultIsDirectory) mkdir((run.dir + "/result.html").c_str(), 0755);

    std::string command = std::string("'") + WINE_RUN_SCRIPT + "' '" + root + "/" + c.prefix +
                          "' " + std::to_string(c.screenDepth) + " '" + run.dir + "' '" +
                          BuildDir(c.bits) + "'";
    int status = std::system(command.c_str());
    run.finished = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.boxes = ReadFile(run.dir + "/boxes.txt");
    run.device = ReadFile(run.dir + "/device.txt");
    if (!resultIsDirectory) run.document = ReadFile(run.dir + "/result.html");
    return run;
}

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

class WineReportRun : public testing::TestWithParam<Case> {};

TEST_P(WineReportRun, WritesWhatDirectDrawReports) {
    RunOutput run = RunReport(GetParam());
    SCOPED_TRACE("run directory " + run.dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.boxes, "box\t\t" + kDoneText + "\nexit\t0\n");

    DocumentSummary summary;
    ASSERT_EQ(CheckDocument(run.document, &summary), "");
    DeviceFacts facts;
    ASSERT_EQ(ReadDeviceFacts(run.device, &facts), "");
    ASSERT_TRUE(facts.hasIdentifier) << run.device;

    CheckDepthSections(run.document, summary, facts);
    CheckListings(summary, facts);
    if (GetParam().prefix == "desktop") {
        EXPECT_TRUE(facts.HasMode(640, 480, 16) || facts.HasMode(640, 480, 32))
            << "the virtual desktop offers no 640x480 mode, so no listing was tested";
    }
}

INSTANTIATE_TEST_SUITE_P(Wine, WineReportRun,
                         testing::ValuesIn(Cases({
                             {"desktop_16bpp", 0, 16, "desktop"},
                             {"desktop_24bpp", 0, 24, "desktop"},
                             {"plain_24bpp", 0, 24, "plain"},
                         })),
                         CaseName);

class WineReportBlocked : public testing::TestWithParam<Case> {};

TEST_P(WineReportBlocked, SaysFileOpenErrorWhenResultIsADirectory) {
    RunOutput run = RunReport(GetParam(), true);
    SCOPED_TRACE("run directory " + run.dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.boxes, "box\t\tfile open error.\nexit\t0\n");
    EXPECT_TRUE(IsDirectory(run.dir + "/result.html"));
}

INSTANTIATE_TEST_SUITE_P(Wine, WineReportBlocked,
                         testing::ValuesIn(Cases({{"desktop_24bpp", 0, 24, "desktop"}})), CaseName);

}  // namespace
