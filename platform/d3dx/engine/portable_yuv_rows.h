// The portable level's rows between 32-bit RGB words and YUY2/UYVY (yuv_kernels.h). The
// odd-width tail of an encoded row repeats the last pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/d3dx/engine/yuv_exact.h"
#include "platform/d3dx/format_table.h"

namespace kernels_portable {

inline int32_t Luma(uint32_t w) {
    return static_cast<int32_t>(299 * ((w >> 16) & 255) + 587 * ((w >> 8) & 255) + 114 * (w & 255));
}

inline uint32_t MulHigh(int32_t x, int64_t mul, int64_t add, int shift) {
    return static_cast<uint32_t>(static_cast<uint64_t>(x * mul + add) >> shift);
}

inline uint32_t Macropixel(uint32_t w0, uint32_t w1, uint32_t y0Shift, uint32_t uShift,
                           uint32_t y1Shift, uint32_t vShift) {
    const int32_t n0 = Luma(w0), n1 = Luma(w1);
    const int32_t sb = 1000 * static_cast<int32_t>((w0 & 255) + (w1 & 255)) - (n0 + n1);
    const int32_t sr =
        1000 * static_cast<int32_t>(((w0 >> 16) & 255) + ((w1 >> 16) & 255)) - (n0 + n1);
    return MulHigh(n0, kYMul, kYAdd, kYShift) << y0Shift |
           MulHigh(sb, kUMul, kUvAdd, kUvShift) << uShift |
           MulHigh(n1, kYMul, kYAdd, kYShift) << y1Shift |
           MulHigh(sr, kVMul, kUvAdd, kUvShift) << vShift;
}

inline void WordsToYuv(const FormatInfo& target, const uint8_t* __restrict words, uint32_t width,
                       uint8_t* __restrict row) {
    const uint32_t y0Shift = target.r.shift, uShift = target.g.shift, y1Shift = target.b.shift,
                   vShift = target.a.shift;
    const size_t pairs = width / 2;
    for (size_t k = 0; k < pairs; ++k) {
        uint32_t w0, w1;
        std::memcpy(&w0, words + k * 8, 4);
        std::memcpy(&w1, words + k * 8 + 4, 4);
        const uint32_t word = Macropixel(w0, w1, y0Shift, uShift, y1Shift, vShift);
        std::memcpy(row + k * 4, &word, 4);
    }
    if (width % 2 != 0) {  // the padding pixel repeats the last
        uint32_t w;
        std::memcpy(&w, words + pairs * 8, 4);
        const uint32_t word = Macropixel(w, w, y0Shift, uShift, y1Shift, vShift);
        std::memcpy(row + pairs * 4, &word, 4);
    }
}

// Back to R, G, B in integers. With u = U - 128, v = V - 128, each channel round(255 clamp(t / d))
// is clamp(floor((85 Y + c) / 73), 0, 255) with a chroma term c per macropixel (85 / 73 is the
// luma's 255 / 219, and c takes in its offset -85 * 16). Each c below equals the exact quotient
// after it for every u, v (checked over all 65536 pairs):
//  - R: c = floor((1908899 v - 21684266) / 2^14) = floor((2609823 v + 817600) / 22400) - 1360;
//  - B: c = floor((603169 u - 5421118) / 2^12) = floor((3298578 u + 817600) / 22400) - 1360;
//  - G: c = -1324 - 59 v - 28 u + floor((1048575 - 1255454 u - 726953 v) / 2^21)
//         = floor((479931200 - 780337077 v - 376037892 u) / 13148800) - 1360.
// Per pixel n = 85 Y + c lies in -20172..39016; floor(n / 73) = floor(28729 n / 2^21) for
// 0 <= n <= 32263, below 0 the product is negative too, and from 18688 on (73 * 256, where the
// channel is 255) its quotient is at least 256, so clamping the quotient gives the channel.

struct YuvChroma {
    int32_t r, g, b;
};

constexpr YuvChroma ChromaTerms(int32_t u, int32_t v) {
    return {(1908899 * v - 21684266) >> 14,
            -1324 - 59 * v - 28 * u + ((1048575 - 1255454 * u - 726953 * v) >> 21),
            (603169 * u - 5421118) >> 12};
}

// The decoding tables, per sample value, so that a pixel takes no multiply (the Pentium's is
// slow) and every sum stays in 32 bits. Each term is 28729 times its value and the luma's has
// kYuvIndexBias * 2^21 added, so that a channel is clamp[(luma[Y] + chroma) >> 21]: the sum is
// 28729 n + 277 * 2^21, within 1389716..1701801768 for n in -20172..39016, and the index
// floor(28729 n / 2^21) + 277 lies in 0..811. G's floor of a sum over u and v is the sum of a
// term by U and one by V, >> 21, looked up as 28729 times itself (-120..121, plus 120).
constexpr int32_t kYuvIndexBias = 277, kYuvFineBias = 120;
constexpr uint32_t kYuvClampSize = 812, kYuvFineSize = 242;

struct YuvBySample {
    int32_t rb;    // 28729 c of R (by V) or of B (by U)
    int32_t g;     // 28729 times G's linear part: by U, -1324 - 28 u; by V, -59 v
    int32_t fine;  // G's fine sum: by U, 1048575 - 1255454 u + 120 * 2^21; by V, -726953 v
};

struct YuvDecodeTables {
    int32_t luma[256];
    YuvBySample byU[256], byV[256];
    int32_t fine[kYuvFineSize];
    uint8_t clamp[kYuvClampSize];

    constexpr YuvDecodeTables() : luma(), byU(), byV(), fine(), clamp() {
        for (int32_t x = 0; x < 256; ++x) {
            const int32_t c = x - 128;
            luma[x] = 28729 * 85 * x + kYuvIndexBias * (1 << 21);
            byU[x] = {28729 * ChromaTerms(c, 0).b, 28729 * (-1324 - 28 * c),
                      1048575 - 1255454 * c + kYuvFineBias * (1 << 21)};
            byV[x] = {28729 * ChromaTerms(0, c).r, 28729 * (-59 * c), -726953 * c};
        }
        for (int32_t k = 0; k < static_cast<int32_t>(kYuvFineSize); ++k)
            fine[k] = 28729 * (k - kYuvFineBias);
        for (int32_t i = 0; i < static_cast<int32_t>(kYuvClampSize); ++i) {
            const int32_t q = i - kYuvIndexBias;
            clamp[i] = static_cast<uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
        }
    }
};

inline constexpr YuvDecodeTables kYuvDecode{};

// Both pixels of the macropixel at m, its samples at the byte offsets given.
inline void YuvMacropixel(const uint8_t* m, uint32_t y0At, uint32_t uAt, uint32_t y1At,
                          uint32_t vAt, uint32_t alpha, uint8_t* out, bool second) {
    const YuvDecodeTables& t = kYuvDecode;
    const YuvBySample& bu = t.byU[m[uAt]];
    const YuvBySample& bv = t.byV[m[vAt]];
    const int32_t r = bv.rb, b = bu.rb;
    const int32_t g = bu.g + bv.g + t.fine[static_cast<uint32_t>(bu.fine + bv.fine) >> 21];
    const int32_t l0 = t.luma[m[y0At]];
    const uint32_t p0 = alpha | uint32_t{t.clamp[static_cast<uint32_t>(l0 + r) >> 21]} << 16 |
                        uint32_t{t.clamp[static_cast<uint32_t>(l0 + g) >> 21]} << 8 |
                        t.clamp[static_cast<uint32_t>(l0 + b) >> 21];
    std::memcpy(out, &p0, 4);
    if (!second) return;
    const int32_t l1 = t.luma[m[y1At]];
    const uint32_t p1 = alpha | uint32_t{t.clamp[static_cast<uint32_t>(l1 + r) >> 21]} << 16 |
                        uint32_t{t.clamp[static_cast<uint32_t>(l1 + g) >> 21]} << 8 |
                        t.clamp[static_cast<uint32_t>(l1 + b) >> 21];
    std::memcpy(out + 4, &p1, 4);
}

// The whole macropixels of a row, the offsets constants in the two known byte orders.
template <uint32_t y0At, uint32_t uAt, uint32_t y1At, uint32_t vAt>
void YuvPairs(const uint8_t* __restrict row, size_t pairs, uint32_t alpha,
              uint8_t* __restrict words) {
    for (size_t k = 0; k < pairs; ++k)
        YuvMacropixel(row + k * 4, y0At, uAt, y1At, vAt, alpha, words + k * 8, true);
}

// alpha is 0xFF000000 or 0.
inline void YuvToWords(const FormatInfo& source, const uint8_t* __restrict row, uint32_t width,
                       uint32_t alpha, uint8_t* __restrict words) {
    const uint32_t y0At = source.r.shift / 8, uAt = source.g.shift / 8, y1At = source.b.shift / 8,
                   vAt = source.a.shift / 8;
    const size_t pairs = width / 2;
    if (y0At == 0 && uAt == 1 && y1At == 2 && vAt == 3) {
        YuvPairs<0, 1, 2, 3>(row, pairs, alpha, words);
    } else if (uAt == 0 && y0At == 1 && vAt == 2 && y1At == 3) {
        YuvPairs<1, 0, 3, 2>(row, pairs, alpha, words);
    } else {
        for (size_t k = 0; k < pairs; ++k)
            YuvMacropixel(row + k * 4, y0At, uAt, y1At, vAt, alpha, words + k * 8, true);
    }
    // An odd width's last macropixel gives one pixel; its second is padding.
    if (width % 2 != 0)
        YuvMacropixel(row + pairs * 4, y0At, uAt, y1At, vAt, alpha, words + pairs * 8, false);
}

}  // namespace kernels_portable
