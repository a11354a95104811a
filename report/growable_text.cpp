#include "report/growable_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr std::size_t kLargestFailingFormat = std::size_t{1} << 20;
}

GrowableText& GrowableText::Format(const char* format, ...) {
    // Formats into a buffer that grows until the text fits; a negative answer (the old
    // Windows C runtime's "too small") doubles the buffer as well.
    std::vector<char> buffer(128, '\0');
    for (;;) {
        va_list arguments;
        va_start(arguments, format);
        const int needed = std::vsnprintf(&buffer[0], buffer.size(), format, arguments);
        va_end(arguments);
        if (needed >= 0 && static_cast<std::size_t>(needed) < buffer.size()) break;
        // Only an encoding error fails for good; it leaves the text empty.
        if (needed < 0 && buffer.size() >= kLargestFailingFormat) {
            buffer.assign(1, '\0');
            break;
        }
        buffer.assign(needed >= 0 ? static_cast<std::size_t>(needed) + 1 : buffer.size() * 2, '\0');
    }
    buffer.resize(std::strlen(buffer.data()) + 1);
    bytes_.swap(buffer);
    return *this;
}

GrowableText& GrowableText::Assign(const char* text) { return Assign(text, std::strlen(text)); }

GrowableText& GrowableText::Assign(const char* bytes, std::size_t length) {
    // A new buffer first: the bytes may lie in this text's own.
    std::vector<char> assigned;
    assigned.reserve(length + 1);
    assigned.insert(assigned.end(), bytes, bytes + length);
    assigned.push_back('\0');
    bytes_.swap(assigned);
    return *this;
}

GrowableText& GrowableText::Append(const char* text) { return Append(text, std::strlen(text)); }

GrowableText& GrowableText::Append(const char* bytes, std::size_t length) {
    if (length == 0) return *this;
    // A new buffer when this one must grow: the bytes may lie in this text's own.
    const std::size_t old = Length();
    if (bytes_.capacity() < old + length + 1) {
        std::vector<char> grown;
        grown.reserve(std::max(old + length + 1, 2 * bytes_.capacity()));
        grown.insert(grown.end(), bytes_.begin(), bytes_.begin() + old);
        grown.insert(grown.end(), bytes, bytes + length);
        grown.push_back('\0');
        bytes_.swap(grown);
        return *this;
    }
    // Enough room: the bytes (possibly this text's own, which stay where they are) go over
    // the old NUL and after it.
    bytes_.resize(old + length + 1);
    std::memmove(&bytes_[old], bytes, length);
    bytes_[old + length] = '\0';
    return *this;
}

GrowableText& GrowableText::Append(const GrowableText& other) {
    return Append(other.Data(), other.Length());
}
