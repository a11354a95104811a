#include "report/growable_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr std::size_t kLargestFailingFormat = std::size_t{1} << 20;
}

GrowableText& GrowableText::Format(const char* format, ...) {
    // Formats into a buffer that grows until the text fits; a negative answer (the old
    // Windows C runtime's "too small") doubles the buffer as well.
    std::string buffer(128, '\0');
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
    buffer.resize(std::strlen(buffer.c_str()));
    bytes_.swap(buffer);
    return *this;
}

GrowableText& GrowableText::Assign(const char* text) { return Assign(text, std::strlen(text)); }

GrowableText& GrowableText::Assign(const char* bytes, std::size_t length) {
    bytes_.assign(bytes, length);
    return *this;
}

GrowableText& GrowableText::Append(const char* text) { return Append(text, std::strlen(text)); }

GrowableText& GrowableText::Append(const char* bytes, std::size_t length) {
    bytes_.append(bytes, length);
    return *this;
}

GrowableText& GrowableText::Append(const GrowableText& other) {
    bytes_.append(other.bytes_);
    return *this;
}
