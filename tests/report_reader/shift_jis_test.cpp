// Shift-JIS texts: what is well-formed and converts, what is refused and why.
#include "report_reader/shift_jis.h"

#include <gtest/gtest.h>

using report_reader::CheckShiftJis;
using report_reader::ShiftJisToUtf8;

// Each text goes through both functions, which must agree: no problem reported, and a conversion
// that holds a value. Empty input converts to an empty string, not to an empty optional. In the 83
// 40 case the second byte is an ASCII at sign when it stands alone, so it has to be consumed with
// its lead byte.
TEST(ShiftJis, ConvertsWellFormedText) {
    const struct {
        const char* name;
        std::string sjis, utf8;
    } cases[] = {
        {"ASCII", "DirectDraw HAL", "DirectDraw HAL"},
        {"kanji", "\x95\x57\x8F\x80", "\xE6\xA8\x99\xE6\xBA\x96"},
        {"hiragana after ASCII", "a\x82\xA0", "a\xE3\x81\x82"},
        {"half-width katakana", "\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F"},
        {"a trail byte below 0x80", "\x83\x40", "\xE3\x82\xA1"},
        {"yen sign byte stays ASCII", "\\", "\\"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CheckShiftJis(c.sjis));
        EXPECT_EQ(ShiftJisToUtf8(c.sjis), std::optional<std::string>(c.utf8));
    }
}

// The offset is the zero-based position of the first bad byte. C3 and A9 would each pass as
// half-width katakana, yet the pair is refused as UTF-8. The NUL case gives its length, as a plain
// literal would end at the zero byte.
TEST(ShiftJis, RefusesWhatIsNoShiftJis) {
    const struct {
        const char* name;
        std::string bytes;
        size_t offset;
        const char* what;
    } cases[] = {
        {"UTF-8 kanji", "ab\xE6\xA8\x99", 2, "UTF-8 text"},
        {"UTF-8 accented letter", "caf\xC3\xA9", 3, "UTF-8 text"},
        {"a lead byte at the end", "ab\x82", 2, "the lead byte 82 without a trail byte"},
        {"a lead byte before a line end", "\x82\r\n", 0, "the lead byte 82 without a trail byte"},
        {"0x80", "x\x80", 1, "the byte 80, which starts no character"},
        {"0xFF", "\xFF", 0, "the byte FF, which starts no character"},
        {"an unassigned pair", "\x85\x40", 0, "the bytes 85 40, which are no character"},
        {"NUL", std::string("a\0b", 3), 1, "a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = CheckShiftJis(c.bytes);
        // The problem is dereferenced below, so its absence must end the test here.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->offset, c.offset);
        EXPECT_EQ(problem->what, c.what);
    }
}
