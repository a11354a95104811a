/*
 * Decides whether a text's bytes are acceptable Shift-JIS and, if not, where the first fault lies
 * and how to word it. CheckShiftJis first turns away non-ASCII text that passes IsUtf8, then walks
 * the bytes character by character, and last asks ShiftJisToUtf8 to convert the whole. Just when
 * that conversion fails does it go through the pairs singly to find the culprit.
 */
#include "report_reader/shift_jis.h"

#include <algorithm>

namespace report_reader {

namespace {

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Trail bytes overlap ASCII and the lead range: 0x5C, a backslash alone, can end a pair. Text must
// therefore be walked from its start, a whole character at a time.
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

std::string Hex(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // Without the cast a byte from 0x80 up could be negative and index before the table.
        const auto c = static_cast<unsigned char>(ch);
        if (!out.empty()) out += ' ';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        uint32_t code = 0;
        // 0xC0 and 0xC1 fall through to the refusal, since they could only start overlong forms.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            code = (code << 6) | (t & 0x3F);
        }
        const uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // Catches what the lead byte alone lets through: E0 80 80 (overlong), ED A0 80 (surrogate
        // 0xD800) and F4 90 80 80 (0x110000).
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::optional<TextProblem> CheckShiftJis(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Plain ASCII is valid UTF-8 too and must pass, hence the first test. C3 A9 would be two
    // single-byte characters in Shift-JIS, but is refused here as UTF-8.
    if (!ascii && IsUtf8(bytes)) {
        const auto first = std::find_if(bytes.begin(), bytes.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        });
        return TextProblem{static_cast<size_t>(first - bytes.begin()), "UTF-8 text"};
    }
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return TextProblem{i, "a NUL byte"};
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
            ++i;
        } else if (IsLead(c)) {
            if (i + 1 >= bytes.size() || !IsTrail(static_cast<unsigned char>(bytes[i + 1]))) {
                return TextProblem{
                    i, "the lead byte " + Hex(bytes.substr(i, 1)) + " without a trail byte"};
            }
            i += 2;
        } else {
            return TextProblem{
                i, "the byte " + Hex(bytes.substr(i, 1)) + ", which starts no character"};
        }
    }
    if (ShiftJisToUtf8(bytes)) return std::nullopt;
    // Well-formed, yet the platform does not convert it: name the first pair it refuses.
    for (i = 0; i < bytes.size(); ++i) {
        if (IsLead(static_cast<unsigned char>(bytes[i]))) {
            // The walk above proved that each lead byte has its trail, so two bytes are there. The
            // extra ++i keeps a trail byte from being taken for a lead.
            if (!ShiftJisToUtf8(bytes.substr(i, 2))) {
                return TextProblem{
                    i, "the bytes " + Hex(bytes.substr(i, 2)) + ", which are no character"};
            }
            ++i;
        }
    }
    // Reached when no single pair fails, or there is none, yet the whole text does not convert.
    return TextProblem{0, "text that does not convert"};
}

}  // namespace report_reader
