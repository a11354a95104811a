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

}  // namespace
