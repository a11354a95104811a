// Runs the real enumformats binary in a fresh directory, as a user does, and checks what it
// leaves there and what it says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "enumformats_version.h"
#include "tests/support/document_check.h"
#include "tests/support/test_files.h"

namespace {

const char kSuccessUtf8[] =
    "\xE7\xB5\x90\xE6\x9E\x9C\xE3\x81\xAF result.html \xE3\x81\xAB\xE3\x81"
    "\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82";

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output
};

// A fresh directory per test, removed afterwards.
class BinaryRun : public ::testing::Test {
  protected:
    RunResult RunBinary() {
        const files::CommandResult result =
            files::RunCommand("cd '" + dir_.Path() + "' && '" ENUMFORMATS_BINARY "'");
        RunResult run;
        run.exitCode = result.exitCode;
        run.output = result.output;
        return run;
    }
    std::string Path(const char* name) const { return dir_.Path() + "/" + name; }

    files::ScopedWorkingDirectory dir_;
};

TEST_F(BinaryRun, WritesACompleteReportAndSaysWhereItIs) {
    RunResult run = RunBinary();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, std::string(kSuccessUtf8) + "\n");

    std::string document = files::ReadFile(Path("result.html"));
    DocumentSummary summary;
    ASSERT_EQ(CheckDocument(document, &summary), "");

    // 16 and 32 bits: a T&L HAL device with the display's identity and every format it
    // enumerates; a packed 24-bit render target cannot carry a device.
    ASSERT_EQ(summary.sections.size(), 3u);
    for (int i : {0, 2}) {
        SCOPED_TRACE(summary.sections[i].depth);
        EXPECT_EQ(summary.sections[i].deviceLine, "TnL HAL");
        EXPECT_TRUE(summary.sections[i].hasIdentifier);
        EXPECT_GE(summary.sections[i].itemNames.size(), 20u);
        EXPECT_FALSE(summary.sections[i].getCapsFailed);
    }
    EXPECT_TRUE(summary.sections[1].contextFailed);
    EXPECT_EQ(summary.sections[0].itemNames, summary.sections[2].itemNames);

    // Every class has formats at 16 and 32 bits; the 24-bit mode has no render target.
    for (const DocumentSummary::Listing& listing : summary.listings) {
        SCOPED_TRACE(listing.caption + " " + std::to_string(listing.bpp));
        if (listing.bpp == 24 && listing.caption == "D3DX_SC_COLORRENDERTGT")
            EXPECT_EQ(listing.count, 0);
        else
            EXPECT_GT(listing.count, 0);
    }
}

TEST_F(BinaryRun, KnownPiecesAreExactBytes) {
    ASSERT_EQ(RunBinary().exitCode, 0);
    std::string document = files::ReadFile(Path("result.html"));
    const std::string pieces[] = {
        "<h3>640x480 16bpp</h3>\r\ndevice: TnL HAL<br>\r\n"
        "description: enumformats software display<br>\r\n"
        "driver: software_display<br>\r\n"
        "VendorID: 00000000<br>\r\nDeviceID: 00000000<br>\r\n"
        "SubSysID: 00000000<br>\r\nRevision: 00000000<br>\r\n"
        "version: " +
            std::to_string(ENUMFORMATS_VERSION_MAJOR) + "." +
            std::to_string(ENUMFORMATS_VERSION_MINOR) + "." +
            std::to_string(ENUMFORMATS_VERSION_PATCH) + ".0<br>\r\n<ul>\r\n",
        // Round to nearest: 0x80 is 16 of 31 and 32 of 63, 0x7F is 15 and 31.
        "<li>D3DX_SF_R5G6B5<ul><li>16 bpp\r\n"
        "R:0000F800 G:000007E0 B:0000001F\r\n"
        "<br>\r\n<span class=mask>****************RRRRRGGGGGGBBBBB</span>\r\n"
        "<br>0xffffffff => 0000FFFF\r\n<br>0x80808080 => 00008410\r\n"
        "<br>0x7f7f7f7f => 00007BEF\r\n<br>0x00000000 => 00000000\r\n"
        "</li></ul></li>\r\n",
        "<li>D3DX_SF_A8L8<ul><li>16 bpp\r\nA:0000FF00\r\nL:000000FF\r\n"
        "<br>\r\n<span class=mask>****************AAAAAAAALLLLLLLL</span>\r\n"
        "<br>0xffffffff => 0000FFFF\r\n<br>0x80808080 => 00008080\r\n"
        "<br>0x7f7f7f7f => 00007F7F\r\n<br>0x00000000 => 00000000\r\n"
        "</li></ul></li>\r\n",
        "<li>D3DX_SF_Z24S8<ul><li>32 bpp\r\nZ:32 bpp\r\nFFFFFF00\r\nS:000000FF\r\n"
        "<br>\r\n<span class=mask>ZZZZZZZZZZZZZZZZZZZZZZZZSSSSSSSS</span>\r\n"
        "</li></ul></li>\r\n",
        "</ul>\r\n<h3>640x480 24bpp</h3>\r\n<div>D3DXCreateContextEx failed.</div>\r\n"
        "<h3>640x480 32bpp</h3>\r\ndevice: TnL HAL<br>\r\n",
        "<hr>\r\n<h2>D3DX method</h2>\r\n<div>enumformats software display, T&L HAL</div>\r\n"
        "<h3>640x480 16bpp</h3>\r\n<h3>\r\nD3DX_SC_DEPTHBUFFER : number of formats: 2</h3>\r\n"
        "<ul><li>D3DX_SF_Z16S0</li>\r\n<li>D3DX_SF_Z32S0</li>\r\n</ul>\r\n",
    };
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece.substr(0, 60));
        EXPECT_NE(document.find(piece), std::string::npos);
    }
}

TEST_F(BinaryRun, AnOlderLongerReportKeepsNothingOfItsContent) {
    {
        std::ofstream old(Path("result.html"), std::ios::binary);
        old << std::string(1 << 20, 'x');
    }
    ASSERT_EQ(RunBinary().exitCode, 0);
    std::string document = files::ReadFile(Path("result.html"));
    EXPECT_EQ(CheckDocument(document), "");
    EXPECT_EQ(document.find('x' + std::string(16, 'x')), std::string::npos);
}

TEST_F(BinaryRun, AReportThatCannotBeOpenedIsSaidSoAndNothingIsWritten) {
    ASSERT_EQ(mkdir(Path("result.html").c_str(), 0755), 0);
    RunResult run = RunBinary();
    EXPECT_EQ(run.exitCode, 0);
    // One message, the open failure; stopping D3DX succeeded, so nothing follows it.
    EXPECT_EQ(run.output, "file open error.\n");
    struct stat info {};
    ASSERT_EQ(stat(Path("result.html").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    std::string command = "test -z \"$(ls -A '" + Path("result.html") + "')\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the directory stays empty";
}

TEST_F(BinaryRun, AFullDiskIsAWriteErrorNeverTheSuccessMessage) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
    ASSERT_EQ(symlink("/dev/full", Path("result.html").c_str()), 0);
    RunResult run = RunBinary();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "file write error.\n");
}

}  // namespace
