// GrowableText: a byte string that can be formatted into printf-style, appended to, assigned,
// and written out whole with its own length. Running out of memory throws std::bad_alloc.
// The bytes live in a std::vector (a header template, compiled with the program), not in a
// std::string, whose members the 32-bit Windows build would take from the C++ library as
// that library was compiled (for a newer CPU than the program's).
#pragma once

#include <cstddef>
#include <vector>

class GrowableText {
  public:
    GrowableText() = default;

    // Replaces the text with the formatted one, cut at its first zero byte (a "%c" of 0 ends it).
    GrowableText& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Replaces the text with the bytes of a NUL-terminated text, or with `length` bytes.
    GrowableText& Assign(const char* text);
    GrowableText& Assign(const char* bytes, std::size_t length);

    // Adds the bytes of a NUL-terminated text, `length` bytes, or another growable text.
    GrowableText& Append(const char* text);
    GrowableText& Append(const char* bytes, std::size_t length);
    GrowableText& Append(const GrowableText& other);

    // The bytes, followed by a NUL byte that Length() does not count.
    const char* Data() const { return bytes_.empty() ? "" : bytes_.data(); }
    std::size_t Length() const { return bytes_.empty() ? 0 : bytes_.size() - 1; }

  private:
    // Length() bytes and a NUL after them; empty for the empty text.
    std::vector<char> bytes_;
};
