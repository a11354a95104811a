// A forward cursor over a document's bytes. Every check either consumes what it expected or
// throws a ReadError whose text is one line: "FILE:LINE: expected X, found Y".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace report_reader {

class ReadError : public std::runtime_error {
  public:
    explicit ReadError(const std::string& line) : std::runtime_error(line) {}
};

class Cursor {
  public:
    Cursor(std::string_view bytes, std::string fileName) : s_(bytes), file_(std::move(fileName)) {}

    size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ == s_.size(); }
    // The line (from 1) that holds the byte at offset.
    int LineAt(size_t offset) const;
    int Line() const { return LineAt(pos_); }

    bool Peek(std::string_view text) const { return s_.substr(pos_, text.size()) == text; }
    bool PeekAt(size_t offset, std::string_view text) const {
        return offset <= s_.size() && s_.substr(offset, text.size()) == text;
    }
    // Up to n bytes from offset (fewer at the end of the document).
    std::string_view BytesAt(size_t offset, size_t n) const {
        return offset <= s_.size() ? s_.substr(offset, n) : std::string_view();
    }
    // Consumes n bytes that the caller has looked at.
    void Skip(size_t n) { pos_ += std::min(n, s_.size() - pos_); }
    bool Accept(std::string_view text);
    // Consumes text exactly; what names the piece for the error line.
    void Expect(std::string_view text, const char* what);
    // Exactly eight upper-case hexadecimal digits.
    uint32_t Hex8(const char* what);
    bool PeekHex8() const;
    // A number as printf's "%d" writes it (no leading zeros, no "+"), within [min, max].
    int64_t Decimal(const char* what, int64_t min, int64_t max);
    // The bytes before the first terminator that begins within maxBytes, the terminator
    // included in the search but not consumed. Refuses when there is none.
    std::string_view TextBefore(std::string_view terminator, size_t maxBytes, const char* what);

    // Throws: what was expected at offset, and what stands there.
    [[noreturn]] void Fail(size_t offset, const std::string& expected) const;
    [[noreturn]] void Fail(size_t offset, const std::string& expected,
                           const std::string& found) const;
    // The bytes at offset, quoted and escaped for one line (or "end of file"); at least
    // `bytes` of them when the line is that long.
    std::string FoundAt(size_t offset, size_t bytes = 40) const;

  private:
    std::string_view s_;
    std::string file_;
    size_t pos_ = 0;
    // The line of the offset LineAt was last asked for.
    mutable size_t lineOffset_ = 0;
    mutable int line_ = 1;
};

// Bytes as one printable line: quoted, with \r, \n, \" , \\ and \xHH escapes.
std::string Quote(std::string_view bytes);

}  // namespace report_reader
