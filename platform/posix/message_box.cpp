// MessageBoxA on a terminal: one line on standard output, "caption: text", or the text alone
// when the caption is empty. The texts are Shift-JIS (code page 932) and are shown in UTF-8;
// a byte that does not convert is written as it is. Returns at once, as if OK was pressed.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dx7.h"

namespace {

constexpr int kIdOk = 1;

std::string ToUtf8(const char* text) {
    std::string out;
    if (!text) return out;
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;
    char* in = const_cast<char*>(text);
    std::size_t inLeft = std::strlen(text);
    char buffer[256];
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        if (done != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or an incomplete sequence at the end: keep the byte as it is and go on.
        out.push_back(*in);
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return out;
}

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::string line;
    if (caption && caption[0] != '\0') line = ToUtf8(caption) + ": ";
    line += ToUtf8(text);
    line += '\n';
    // A message that cannot reach the terminal has no one else to go to.
    (void)std::fwrite(line.data(), 1, line.size(), stdout);
    (void)std::fflush(stdout);
    return kIdOk;
}
