#include "report_reader/cursor.h"

#include <algorithm>

namespace report_reader {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string Quote(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

int Cursor::LineAt(size_t offset) const {
    offset = std::min(offset, s_.size());
    // Lines are asked for at rising offsets while reading (each item's, each listing's):
    // counting on from the last answer keeps reading linear in the document. An earlier
    // offset (an error line) counts from the start again.
    if (offset < lineOffset_) {
        lineOffset_ = 0;
        line_ = 1;
    }
    line_ += static_cast<int>(std::count(s_.begin() + static_cast<std::ptrdiff_t>(lineOffset_),
                                         s_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    lineOffset_ = offset;
    return line_;
}

std::string Cursor::FoundAt(size_t offset, size_t bytes) const {
    if (offset >= s_.size()) return "end of file";
    std::string_view rest = s_.substr(offset, bytes);
    // One line of the document at most, its own line end shown.
    const size_t lf = rest.find('\n');
    if (lf != std::string_view::npos) rest = rest.substr(0, lf + 1);
    std::string found = Quote(rest);
    if (offset + rest.size() == s_.size()) found += " and the end of file";
    return found;
}

void Cursor::Fail(size_t offset, const std::string& expected) const {
    Fail(offset, expected, FoundAt(offset));
}

void Cursor::Fail(size_t offset, const std::string& expected, const std::string& found) const {
    throw ReadError(file_ + ":" + std::to_string(LineAt(offset)) + ": expected " + expected +
                    ", found " + found);
}

bool Cursor::Accept(std::string_view text) {
    if (!Peek(text)) return false;
    pos_ += text.size();
    return true;
}

void Cursor::Expect(std::string_view text, const char* what) {
    if (Accept(text)) return;
    // The first byte that differs, and the line of the expected text that holds it.
    size_t i = 0;
    while (pos_ + i < s_.size() && i < text.size() && s_[pos_ + i] == text[i]) ++i;
    if (pos_ + i < s_.size() && text[i] == '\r' && s_[pos_ + i] == '\n') {
        Fail(pos_ + i, "CR LF", "LF alone");
    }
    size_t lineStart = text.rfind('\n', i == 0 ? 0 : i - 1);
    lineStart = (lineStart == std::string_view::npos || lineStart >= i) ? 0 : lineStart + 1;
    std::string_view expectedLine = text.substr(lineStart);
    const size_t lf = expectedLine.find('\n');
    if (lf != std::string_view::npos) expectedLine = expectedLine.substr(0, lf + 1);
    // Shown from the same line start, far enough to hold the differing byte.
    const size_t shown = std::max<size_t>(40, std::min<size_t>(i - lineStart + 12, 120));
    Fail(pos_ + lineStart, std::string(what) + " " + Quote(expectedLine),
         FoundAt(pos_ + lineStart, shown));
}

bool Cursor::PeekHex8() const {
    if (s_.size() - pos_ < 8) return false;
    return std::all_of(s_.begin() + pos_, s_.begin() + pos_ + 8, IsHexDigit);
}

uint32_t Cursor::Hex8(const char* what) {
    if (!PeekHex8()) Fail(pos_, std::string(what) + " as eight upper-case hexadecimal digits");
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = s_[pos_ + i];
        value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    pos_ += 8;
    return value;
}

int64_t Cursor::Decimal(const char* what, int64_t min, int64_t max) {
    size_t p = pos_;
    const bool negative = p < s_.size() && s_[p] == '-';
    if (negative) ++p;
    const size_t digits = p;
    int64_t value = 0;
    // Eleven digits hold every 32-bit number; more is refused without overflowing.
    while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9' && p - digits < 12) {
        value = value * 10 + (s_[p] - '0');
        ++p;
    }
    const bool leadingZero = p - digits > 1 && s_[digits] == '0';
    const bool negativeZero = negative && p - digits == 1 && s_[digits] == '0';
    if (negative) value = -value;
    if (p == digits || leadingZero || negativeZero || value < min || value > max ||
        (p < s_.size() && s_[p] >= '0' && s_[p] <= '9')) {
        Fail(pos_, std::string(what) + " as a decimal number from " + std::to_string(min) + " to " +
                       std::to_string(max));
    }
    pos_ = p;
    return value;
}

std::string_view Cursor::TextBefore(std::string_view terminator, size_t maxBytes,
                                    const char* what) {
    const std::string_view window = s_.substr(pos_, maxBytes + terminator.size());
    const size_t at = window.find(terminator);
    if (at == std::string_view::npos || at > maxBytes) {
        Fail(pos_, std::string(what) + " of at most " + std::to_string(maxBytes) +
                       " bytes ending in " + Quote(terminator));
    }
    std::string_view text = s_.substr(pos_, at);
    pos_ += at;
    return text;
}

}  // namespace report_reader
