// Plain C++ that the vector levels' YUV steps share: which of the two byte orders a YUY2/UYVY
// format has, and the byte shuffles of the AVX2 and AVX-512 encoders, made per 128-bit lane
// (every lane of those shuffles alike).
#pragma once

#include <cstdint>

#include "platform/d3dx/format_table.h"

// The byte order of a macropixel: YUY2 (Y0 U Y1 V), UYVY (U Y0 V Y1), or one the steps lack.
enum class YuvOrder { YFirst, UFirst, Other };

// A YUV format's Y0, U, Y1 and V sit in its r, g, b and a channels.
inline YuvOrder YuvOrderOf(const FormatInfo& info) {
    const uint32_t y0 = info.r.shift, u = info.g.shift, y1 = info.b.shift, v = info.a.shift;
    if (y0 == 0 && u == 8 && y1 == 16 && v == 24) return YuvOrder::YFirst;
    if (u == 0 && y0 == 8 && v == 16 && y1 == 24) return YuvOrder::UFirst;
    return YuvOrder::Other;
}

// The encoders' shuffle of 16 pixels of 32-bit words per 128-bit lane that gives, per
// macropixel, the 16-bit words [B0, B1] and [R0, R1] (the pair's two pixels at at and at + 4).
inline void YuvEncodePairOrder(uint8_t* order, int bytes) {
    for (int i = 0; i < bytes; i += 8) {
        const int at = i % 16;
        const uint8_t pair[8] = {
            static_cast<uint8_t>(at),     0x80, static_cast<uint8_t>(at + 4), 0x80,
            static_cast<uint8_t>(at + 2), 0x80, static_cast<uint8_t>(at + 6), 0x80};
        for (int k = 0; k < 8; ++k) order[i + k] = pair[k];
    }
}

// After the encoders' packs each 128-bit lane holds four macropixels m as bytes Y0 Y0 Y1 Y1
// (m 0, 1) Y0 Y0 Y1 Y1 (m 2, 3) U U V V (m 0, 1) U U V V (m 2, 3); this shuffle puts each
// macropixel's bytes in the target's order (its channel shifts: Y0, U, Y1, V).
inline void YuvEncodeWordOrder(const uint32_t shifts[4], uint8_t* order, int bytes) {
    for (int lane = 0; lane < bytes; lane += 16) {
        for (int m = 0; m < 4; ++m) {
            const int at = 4 * (m / 2) + m % 2;
            uint8_t* word = order + lane + 4 * m;
            word[shifts[0] / 8] = static_cast<uint8_t>(at);
            word[shifts[2] / 8] = static_cast<uint8_t>(at + 2);
            word[shifts[1] / 8] = static_cast<uint8_t>(at + 8);
            word[shifts[3] / 8] = static_cast<uint8_t>(at + 10);
        }
    }
}
