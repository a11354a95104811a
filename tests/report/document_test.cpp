// The whole document of a rich run, byte for byte against the expected file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dx7.h"
#include "tests/fake_platform/fake_platform.h"
#include "tests/support/test_files.h"
#include "tests/report/rich_scenario.h"
#include "tests/support/document_check.h"

namespace {

TEST(Document, RichRunMatchesTheExpectedDocumentByteForByte) {
    const std::string expected = files::ReadFile(ENUMFORMATS_FIXTURES "/rich_run.html");
    ASSERT_FALSE(expected.empty()) << "missing fixture " ENUMFORMATS_FIXTURES "/rich_run.html";
    std::string actual;
    {
        files::ScopedWorkingDirectory directory;
        fake::Reset(RichScenario());
        EXPECT_EQ(0, WinMain(nullptr, nullptr, const_cast<LPSTR>(""), 0));
        actual = files::ReadFile("result.html");
    }
    const std::string difference = files::DescribeDifference(expected, actual);
    if (!difference.empty()) files::WriteFile("rich_run.actual.html", actual);
    EXPECT_EQ("", difference) << "actual document kept as rich_run.actual.html";
    EXPECT_EQ("", CheckDocument(actual));
    EXPECT_EQ(fake::Errors(), std::vector<std::string>());
    EXPECT_EQ(0, fake::LiveObjects());
}

}  // namespace
