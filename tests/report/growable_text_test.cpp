#include "report/growable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const GrowableText& text) { return std::string(text.Data(), text.Length()); }

TEST(GrowableText, FormatsReplacesAndEndsAtTheFirstZeroByte) {
    GrowableText text;
    text.Assign("old contents");
    EXPECT_EQ("R:0000F800 -5 x", Bytes(text.Format("R:%08X %d %s", 0xF800u, -5, "x")));
    EXPECT_EQ("ab", Bytes(text.Format("ab%ccd", 0)));
    EXPECT_EQ("", Bytes(text.Format("%c", 0)));
    EXPECT_EQ('\0', text.Data()[text.Length()]);
}

TEST(GrowableText, FormatsTextsLongerThanItsFirstBuffer) {
    const std::string long_text(5000, 'q');
    GrowableText text;
    EXPECT_EQ("<" + long_text + ">", Bytes(text.Format("<%s>", long_text.c_str())));
}

TEST(GrowableText, AppendsAndAssignsBytesWithTheirOwnLength) {
    GrowableText other;
    other.Assign("z\0z", 3);
    GrowableText text;
    text.Assign("ab").Append("cd").Append("\0e", 2).Append(other);
    EXPECT_EQ(std::string("abcd\0ez\0z", 9), Bytes(text));
    text.Assign("");
    EXPECT_EQ(0u, text.Length());
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A text may be given its own bytes, whether it has room for more or must grow; the bytes
// it reads are the ones it held before the call.
TEST(GrowableText, TakesItsOwnBytes) {
    struct Case {
        const char* what;
        std::string start;
        int appends;  // the text appended to itself this often
        std::string expected;
    } cases[] = {
        {"growing from empty", "", 1, ""},
        {"growing from short", "ab", 1, "abab"},
        {"growing again and again", "xyz", 4, Repeated("xyz", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrowableText text;
        text.Assign(c.start.data(), c.start.size());
        for (int i = 0; i < c.appends; ++i) text.Append(text);
        EXPECT_EQ(c.expected, Bytes(text));
        EXPECT_EQ('\0', text.Data()[text.Length()]);
    }
    // Room to spare: the tail of the text appended after itself, then the text as its own
    // replacement and its own tail as the whole.
    GrowableText text;
    text.Assign("0123456789").Append("abc");
    text.Append(text.Data() + 10, 3);
    EXPECT_EQ("0123456789abcabc", Bytes(text));
    text.Assign(text.Data() + 10, 6);
    EXPECT_EQ("abcabc", Bytes(text));
    text.Assign(text.Data(), text.Length());
    EXPECT_EQ("abcabc", Bytes(text));
}

}  // namespace
