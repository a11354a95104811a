#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dx7.h"

namespace {

// What a call writes to standard output, with its result.
std::string StandardOutputOf(const char* text, const char* caption, int* result) {
    char path[] = "/tmp/enumformats-stdout-XXXXXX";
    const int file = mkstemp(path);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    *result = MessageBoxA(nullptr, text, caption, MB_OK);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    unlink(path);
    return bytes.str();
}

TEST(MessageBox, WritesOneUtf8LineAndReturnsAtOnce) {
    struct Case {
        const char* name;
        const char* text;
        const char* caption;
        const char* line;
    } cases[] = {
        {"success text, no caption",
         "\x8C\x8B\x89\xCA\x82\xCD result.html \x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42",
         "", "結果は result.html にあります。\n"},
        {"caption and text", "D3DXERR_STARTUPFAILED", "D3DXInitialize",
         "D3DXInitialize: D3DXERR_STARTUPFAILED\n"},
        {"Shift-JIS caption", "text", "\x83\x65\x83\x58\x83\x67", "テスト: text\n"},
        {"half-width katakana", "\xB1\xB2", "", "ｱｲ\n"},
        {"bytes that do not convert stay as they are",
         "a\xFF"
         "b\xA0\x82\xA0",
         "",
         "a\xFF"
         "b\xA0あ\n"},
        {"a lead byte at the end stays as it is", "x\x82", "", "x\x82\n"},
        {"empty text", "", "", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        EXPECT_EQ(c.line, StandardOutputOf(c.text, c.caption, &result));
        EXPECT_EQ(1, result);  // IDOK
    }
}

TEST(DesktopWindow, IsOneFixedHandle) {
    const HWND desktop = GetDesktopWindow();
    EXPECT_NE(nullptr, desktop);
    EXPECT_EQ(desktop, GetDesktopWindow());
}

TEST(PosixEntry, MainCallsWinMainWithNoArgumentsAndReturnsItsResult) {
    const std::string command = std::string(POSIX_MAIN_PROBE) + " > /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // The probe's WinMain returns 42 when it got null handles, an empty command line and 0.
    EXPECT_EQ(42, WEXITSTATUS(status));
}

}  // namespace
