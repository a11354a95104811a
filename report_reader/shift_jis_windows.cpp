// Shift-JIS to UTF-8 through UTF-16 with the system's code pages 932 and CP_UTF8 (both on
// every Windows from XP on).
#include <windows.h>

#include "report_reader/shift_jis.h"

namespace report_reader {

std::optional<std::string> ShiftJisToUtf8(std::string_view bytes) {
    // MultiByteToWideChar fails on a length of zero, so empty input has to be answered here to
    // count as success.
    if (bytes.empty()) return std::string();
    // The bound, 268435456 bytes, keeps the cast to int below lossless.
    if (bytes.size() > 0x10000000) return std::nullopt;
    const int inLength = static_cast<int>(bytes.size());
    // With a null buffer the call returns just the length needed. MB_ERR_INVALID_CHARS makes a
    // malformed sequence return 0, which ends as nullopt.
    const int wideLength =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), inLength, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), inLength, &wide[0],
                            wideLength) != wideLength) {
        return std::nullopt;
    }
    // The explicit wideLength means no terminator is counted or written.
    const int outLength =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (outLength <= 0) return std::nullopt;
    std::string out(static_cast<size_t>(outLength), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &out[0], outLength, nullptr,
                            nullptr) != outLength) {
        return std::nullopt;
    }
    return out;
}

}  // namespace report_reader
