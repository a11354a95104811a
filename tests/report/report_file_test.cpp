#include "report/report_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/test_files.h"

namespace {

TEST(ReportFile, WritesExactlyTheBytesGivenAndEmptiesAnOldFile) {
    files::ScopedWorkingDirectory directory;
    files::WriteFile("out.html", std::string(10000, 'o'));
    ReportFile file("out.html", "wb");
    ASSERT_TRUE(file.IsOpen());
    GrowableText bytes;
    bytes.Assign("b\0\r\n", 4);
    file.Write("line\r\n").Write("").Write(bytes).Write("cut\0never");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(std::string("line\r\nb\0\r\ncut", 13), files::ReadFile("out.html"));
}

TEST(ReportFile, ClosesOnceWhetherClosedTwiceOrByTheDestructor) {
    files::ScopedWorkingDirectory directory;
    {
        ReportFile file("a.html", "wb");
        file.Write("a");
        file.Close();
        file.Close();
        EXPECT_FALSE(file.Failed());
    }
    {
        ReportFile file("b.html", "wb");
        file.Write("b");
    }
    EXPECT_EQ("a", files::ReadFile("a.html"));
    EXPECT_EQ("b", files::ReadFile("b.html"));
}

TEST(ReportFile, IsNotOpenWhenTheFileCannotBeMade) {
    files::ScopedWorkingDirectory directory;
    ReportFile file("no/such/folder/result.html", "wb");
    EXPECT_FALSE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.Failed());
}

TEST(ReportFile, RecordsAShortWriteAndAFailedClose) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    {
        // Larger than any stream buffer: the fwrite itself comes up short.
        ReportFile file("/dev/full", "wb");
        ASSERT_TRUE(file.IsOpen());
        file.Write(std::string(1 << 20, 'x').c_str());
        EXPECT_TRUE(file.Failed());
    }
    {
        // Held in the buffer until the close, which then fails.
        ReportFile file("/dev/full", "wb");
        file.Write("small");
        EXPECT_FALSE(file.Failed());
        file.Close();
        EXPECT_TRUE(file.Failed());
    }
}

}  // namespace
