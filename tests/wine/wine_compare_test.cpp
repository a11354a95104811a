// The 32- and 64-bit builds' reports of the same Wine configuration, kept by the report runs
// (wine_report_test.cpp), compared with enumformats-compare: the two builds run the same
// report code on the same DirectDraw, so they must describe the same device.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_files.h"
#include "tests/wine/wine_run.h"

namespace {

files::CommandResult Compare(const std::string& a, const std::string& b, const std::string& page) {
    using files::Quoted;
    return files::RunCommand(Quoted(ENUMFORMATS_COMPARE) + " diff " + Quoted(a) + " " + Quoted(b) +
                             " -o " + Quoted(page) + " 2>&1");
}

class WineBuildsCompare : public testing::TestWithParam<WineCase> {};

TEST_P(WineBuildsCompare, BothBuildsReportTheSameDevice) {
    const std::string cell = std::to_string(GetParam().screenDepth) + "bpp_" + GetParam().prefix;
    const std::string a = KeptReportPath("win32_" + cell);
    const std::string b = KeptReportPath("win64_" + cell);
    ASSERT_FALSE(a.empty()) << "no Wine prefix root";
    // A run skipped for a listed reason keeps that reason instead of a report; a run that
    // failed keeps nothing, and so fails the comparison too.
    for (const char* build : {"win32_", "win64_"}) {
        const std::string skipped = files::ReadFile(KeptSkipPath(build + cell));
        if (!skipped.empty()) GTEST_SKIP() << build << cell << " was skipped: " << skipped;
    }
    ASSERT_TRUE(files::FileExists(a)) << "no report of " << a << ": its run failed";
    ASSERT_TRUE(files::FileExists(b)) << "no report of " << b << ": its run failed";
    const std::string page = a.substr(0, a.rfind('/')) + "/compare_" + cell + ".html";
    const files::CommandResult comparison = Compare(a, b, page);
    EXPECT_EQ(comparison.exitCode, 0) << comparison.output << "(the page: " << page << ")";
    EXPECT_NE(comparison.output.find("\nsame\n"), std::string::npos) << comparison.output;
}

std::string CellName(const testing::TestParamInfo<WineCase>& info) {
    return std::to_string(info.param.screenDepth) + "bpp_" + info.param.prefix;
}

INSTANTIATE_TEST_SUITE_P(Wine, WineBuildsCompare, testing::ValuesIn(ReportCells()), CellName);

}  // namespace
