// The row kernel from 32-bit RGB words into YUY2/UYVY of yuv_kernels.cpp, compiled once per
// instruction set (kernel_isa_begin.h); the AVX2 copy adds a step of eight macropixels. The
// odd-width tail repeats the last pixel.
#include <algorithm>
#include <cstring>

#include "platform/d3dx/engine/isa_kernels.h"
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#include <immintrin.h>
#endif

#include "platform/d3dx/engine/kernel_isa_begin.h"

// Each quotient of the comment in yuv_kernels.cpp is a multiply-high: over the whole range of
// its integer argument, floor((a x + b) / 2^k) with these a, b, k equals it, and the product
// fits a signed 64-bit integer.
//  - Y = floor((73 n + 1402500) / 85000) for n = 299 R + 587 G + 114 B in 0..255000;
//  - U = floor((56 s + 29032005) / 225930) for s = 1000 (B0 + B1) - (n0 + n1) in -451860..451860;
//  - V = floor((112 s + 45940035) / 357510) for s = 1000 (R0 + R1) - (n0 + n1) in
//    -357510..357510.
// U and V stay within 16..240 over those ranges, so they need no clamp.
constexpr int64_t kYMul = 3688619, kYAdd = (int64_t{16} << 32) + (int64_t{1} << 31);
constexpr int64_t kUMul = 17033110, kVMul = 21528297, kUvAdd = 8830452760575;
constexpr int kYShift = 32, kUvShift = 36;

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

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// The high 32-bit halves of the 64-bit lanes of a, then of b, per 128-bit lane.
inline __m256i HighHalves(__m256i a, __m256i b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
}

// Sixteen pixels (64 bytes) into eight macropixels, one 64-bit lane per macropixel until the
// packs. The weighted sums are vpmaddwd over 16-bit channel pairs: per pixel [B, R] (masked)
// against [114, 299] plus [G, A] (shifted) against [587, 0] gives n, and per macropixel
// [B0, B1] and [R0, R1] (a byte shuffle) against [1000, 1000] give the two sums of 1000 B and
// 1000 R. The quotients are vpmuldq products on the even 32-bit lanes, whose high halves hold
// Y and 16 U or 16 V; vshufps gathers those halves.
struct YuvEncoder8 {
    __m256i pairs, outOrder;

    explicit YuvEncoder8(const uint32_t shifts[4]) {
        alignas(32) uint8_t pairOrder[32], order[32];
        for (int i = 0; i < 32; i += 8) {
            const int at = i % 16;  // a macropixel's two pixels at at and at + 4
            const uint8_t pair[8] = {
                static_cast<uint8_t>(at),     0x80, static_cast<uint8_t>(at + 4), 0x80,
                static_cast<uint8_t>(at + 2), 0x80, static_cast<uint8_t>(at + 6), 0x80};
            std::memcpy(pairOrder + i, pair, 8);
        }
        // After the packs, each 128-bit lane holds four macropixels m as bytes
        // Y0 Y0 Y1 Y1 (m 0, 1) Y0 Y0 Y1 Y1 (m 2, 3) U U V V (m 0, 1) U U V V (m 2, 3); the
        // macropixel words come out in the target's order.
        for (int lane = 0; lane < 32; lane += 16) {
            for (int m = 0; m < 4; ++m) {
                const int at = 4 * (m / 2) + m % 2;
                uint8_t* word = order + lane + 4 * m;
                word[shifts[0] / 8] = static_cast<uint8_t>(at);
                word[shifts[2] / 8] = static_cast<uint8_t>(at + 2);
                word[shifts[1] / 8] = static_cast<uint8_t>(at + 8);
                word[shifts[3] / 8] = static_cast<uint8_t>(at + 10);
            }
        }
        pairs = _mm256_load_si256(reinterpret_cast<const __m256i*>(pairOrder));
        outOrder = _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
    }

    // Four macropixels of eight pixels, per 128-bit lane as 32-bit [2Y- 2Y- 2Y- 2Y-] (Y0 Y0 Y1 Y1,
    // before the average that makes them Y) and [16U+ 16U+ 16V+ 16V+] (the low four bits of the
    // latter still to be shifted out).
    void Half(const uint8_t* in, __m256i& ys, __m256i& uvs) const {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i br = _mm256_and_si256(w, _mm256_set1_epi32(0x00FF00FF));
        const __m256i ga = _mm256_srli_epi16(w, 8);
        const __m256i n =
            _mm256_add_epi32(_mm256_madd_epi16(br, _mm256_set1_epi32(114 | 299 << 16)),
                             _mm256_madd_epi16(ga, _mm256_set1_epi32(587)));
        const __m256i thousands =
            _mm256_madd_epi16(_mm256_shuffle_epi8(w, pairs), _mm256_set1_epi32(1000 | 1000 << 16));
        const __m256i swapped = _mm256_shuffle_epi32(n, 0xB1);                        // [n1, n0]
        const __m256i s = _mm256_sub_epi32(_mm256_sub_epi32(thousands, n), swapped);  // [sb, sr]
        // Y without the 64-bit add: the high half of n 2 kYMul is t = floor(n kYMul / 2^31), and
        // Encode's pavgw(t, 32) = floor((t + 33) / 2) = floor((n kYMul / 2^31 + 1) / 2) + 16 =
        // floor((n kYMul + kYAdd) / 2^32), Y itself (kYAdd = 2^32 16 + 2^31; t <= 439).
        const __m256i uvAdd = _mm256_set1_epi64x(kUvAdd);
        const __m256i y0 = _mm256_mul_epi32(n, _mm256_set1_epi64x(2 * kYMul));
        const __m256i y1 = _mm256_mul_epi32(swapped, _mm256_set1_epi64x(2 * kYMul));
        const __m256i u = _mm256_add_epi64(_mm256_mul_epi32(s, _mm256_set1_epi64x(kUMul)), uvAdd);
        const __m256i v = _mm256_add_epi64(
            _mm256_mul_epi32(_mm256_srli_epi64(s, 32), _mm256_set1_epi64x(kVMul)), uvAdd);
        ys = HighHalves(y0, y1);
        uvs = HighHalves(u, v);
    }

    void Encode(const uint8_t* in, uint8_t* out) const {
        static_assert(kYShift == 32 && kUvShift == 36, "the packs take 2 Y and 16 U, 16 V");
        __m256i ys0, uvs0, ys1, uvs1;
        Half(in, ys0, uvs0);
        Half(in + 32, ys1, uvs1);
        const __m256i uvs = _mm256_srli_epi16(_mm256_packus_epi32(uvs0, uvs1), 4);
        const __m256i ys = _mm256_avg_epu16(_mm256_packus_epi32(ys0, ys1), _mm256_set1_epi16(32));
        const __m256i bytes = _mm256_packus_epi16(ys, uvs);
        // Lanes hold macropixels 0 1 4 5 and 2 3 6 7.
        const __m256i words = _mm256_shuffle_epi8(bytes, outOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(words, 0xD8));
    }
};
#endif

void WordsToYuv(const FormatInfo& target, const uint8_t* __restrict words, uint32_t width,
                uint8_t* __restrict row) {
    const uint32_t y0Shift = target.r.shift, uShift = target.g.shift, y1Shift = target.b.shift,
                   vShift = target.a.shift;
    const size_t pairs = width / 2;
    size_t k = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    const uint32_t shifts[4] = {y0Shift, uShift, y1Shift, vShift};
    const YuvEncoder8 encoder(shifts);
    for (; k + 8 <= pairs; k += 8) encoder.Encode(words + k * 8, row + k * 4);
#endif
    for (; k < pairs; ++k) {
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

#include "platform/d3dx/engine/kernel_isa_end.h"
