// The SSE2 level's steps between 32-bit RGB words and YUY2/UYVY (yuv_kernels.h): four macropixels
// a step each way, giving the portable rows' values exactly.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/yuv_exact.h"
#include "platform/d3dx/engine/yuv_lanes.h"
#include "platform/d3dx/format_table.h"

ENUMFORMATS_LEVEL_BEGIN_SSE2
namespace kernels_sse2 {

// pmaddwd of the 16-bit pairs [at u, at v] of each macropixel's 32-bit lane against [uFactor,
// vFactor].
inline __m128i YuvMadd(__m128i pairs, int16_t uFactor, int16_t vFactor) {
    return _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int32_t>(
                                     static_cast<uint32_t>(static_cast<uint16_t>(vFactor)) << 16 |
                                     static_cast<uint16_t>(uFactor))));
}

// Each 32-bit lane's upper half into both halves: the term of both pixels of the macropixel.
inline __m128i YuvUpper(__m128i t) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xF5), 0xF5);
}

// Eight pixels (four macropixels, 16 bytes) in 16-bit lanes, as the AVX2 steps do: 85 Y per
// pixel; each chroma term c as 2^16 c + (0..65535) in a 32-bit lane per macropixel, with the
// pairs hi = [256 u + 137, 256 v + 137] (u = U - 128, v = V - 128) and [U, V] against 16-bit
// factors, its upper half copied to both pixels; then n = 85 Y + c saturated at 32767, mulhi by
// 28729 and >> 5, which is clamp(floor(28729 n / 2^21)) after the pack (portable_yuv_rows.h):
//  - R: 2^16 c = 7635596 V - 1064093352 = 29826 hi_v + 140 V - 90841146 (7635596 = 256 * 29826 +
//    140);
//  - B: 2^16 c = 9650704 U - 1322028000 = 2 (18849 hi_u + 8 U) - 91904562 (9650704 = 512 * 18849
//    + 16; 37698 does not fit a signed 16-bit factor, so the pair's sum is doubled);
//  - G: the AVX2 steps' form (avx2_yuv_steps.h), the same pmaddwd pairs.
// Every partial sum stays within 32 bits: R's within -1064093352..882983628, B's halves within
// +-615065719 and its sum within -1322028000..1138901520 (the tests check every Y, U, V).
template <bool yFirst>
inline void YuvToWords8(const uint8_t* in, __m128i alphas, uint8_t* out) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i y = yFirst ? _mm_and_si128(w, _mm_set1_epi16(255)) : _mm_srli_epi16(w, 8);
    const __m128i luma85 = _mm_mullo_epi16(y, _mm_set1_epi16(85));
    const __m128i uv = yFirst ? _mm_srli_epi16(w, 8) : _mm_and_si128(w, _mm_set1_epi16(255));
    const __m128i chroma = yFirst ? _mm_and_si128(w, _mm_set1_epi16(-256)) : _mm_slli_epi16(w, 8);
    const __m128i hi = _mm_xor_si128(chroma, _mm_set1_epi16(-32768 | 137));
    const __m128i r = _mm_add_epi32(_mm_add_epi32(YuvMadd(hi, 0, 29826), YuvMadd(uv, 0, 140)),
                                    _mm_set1_epi32(-90841146));
    const __m128i b =
        _mm_add_epi32(_mm_slli_epi32(_mm_add_epi32(YuvMadd(hi, 18849, 0), YuvMadd(uv, 8, 0)), 1),
                      _mm_set1_epi32(-91904562));
    const __m128i e = _mm_add_epi32(YuvMadd(hi, 4904, 2750), YuvMadd(uv, 30, 22953));
    const __m128i g =
        _mm_sub_epi32(_mm_add_epi32(YuvMadd(hi, -28 * 256, -59 * 256),
                                    _mm_set1_epi32(-1323 * 65536 + 3051264 - 1 + 91932)),
                      _mm_srai_epi32(e, 5));
    const __m128i m = _mm_set1_epi16(28729);
    const __m128i rs = _mm_srai_epi16(_mm_mulhi_epi16(_mm_adds_epi16(luma85, YuvUpper(r)), m), 5);
    const __m128i gs = _mm_srai_epi16(_mm_mulhi_epi16(_mm_add_epi16(luma85, YuvUpper(g)), m), 5);
    const __m128i bs = _mm_srai_epi16(_mm_mulhi_epi16(_mm_adds_epi16(luma85, YuvUpper(b)), m), 5);
    // packus clamps to 0..255; bytes B G R A per pixel.
    const __m128i br = _mm_packus_epi16(bs, rs), ga = _mm_packus_epi16(gs, alphas);
    const __m128i bg = _mm_unpacklo_epi8(br, ga), ra = _mm_unpackhi_epi8(br, ga);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bg, ra));
}

template <bool yFirst>
inline size_t YuvToWordsSse2(const uint8_t* row, size_t pairs, uint32_t alpha, uint8_t* words) {
    const __m128i alphas = _mm_set1_epi16(static_cast<int16_t>(alpha >> 24));
    size_t k = 0;
    for (; k + 8 <= pairs; k += 8) {
        YuvToWords8<yFirst>(row + k * 4, alphas, words + k * 8);
        YuvToWords8<yFirst>(row + k * 4 + 16, alphas, words + k * 8 + 32);
    }
    if (k + 4 <= pairs) {
        YuvToWords8<yFirst>(row + k * 4, alphas, words + k * 8);
        k += 4;
    }
    return k;
}

// Returns the macropixels done; alpha is 0xFF000000 or 0.
inline size_t YuvToWordsSteps(const FormatInfo& source, const uint8_t* __restrict row, size_t pairs,
                              uint32_t alpha, uint8_t* __restrict words) {
    switch (YuvOrderOf(source)) {
        case YuvOrder::YFirst:
            return YuvToWordsSse2<true>(row, pairs, alpha, words);
        case YuvOrder::UFirst:
            return YuvToWordsSse2<false>(row, pairs, alpha, words);
        case YuvOrder::Other:
            return 0;
    }
    return 0;
}

// Into YUV, the AVX2 steps' forms (avx2_yuv_steps.h) with SSE2's unsigned 32-bit products
// (pmuludq): per pixel n = 299 R + 587 G + 114 B by two pmaddwd; per macropixel sb and sr from
// the pair's sums of B and R (the 16-bit [B, R] words of both pixels added, pmaddwd against
// [1000, 0] in its first lane and [0, 1000] in its second). Y is the high half of n 2 kYMul
// after the pavgw below; U and V take s + kUvBias, never negative (|s| <= 451860), so that
// (s + kUvBias) mul + (kUvAdd - kUvBias mul) = s mul + kUvAdd, the same 64-bit sum (the
// constant may be negative: the sum wraps back, as it is 2^32 16 U or 16 V).
constexpr int32_t kUvBias = 451860;

// Two macropixels (four pixels) as 32-bit [2Y- 2Y- 2Y- 2Y-] (Y0, Y0, Y1, Y1 of the two) and
// [16U+ 16U+ 16V+ 16V+].
inline void YuvEncode4(const uint8_t* in, __m128i& ys, __m128i& uvs) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i br = _mm_and_si128(w, _mm_set1_epi32(0x00FF00FF));
    const __m128i ga = _mm_srli_epi16(w, 8);
    const __m128i n = _mm_add_epi32(_mm_madd_epi16(br, _mm_set1_epi32(114 | 299 << 16)),
                                    _mm_madd_epi16(ga, _mm_set1_epi32(587)));
    const __m128i pairSums = _mm_add_epi16(br, _mm_shuffle_epi32(br, 0xB1));
    const __m128i thousands =
        _mm_madd_epi16(pairSums, _mm_set_epi32(1000 << 16, 1000, 1000 << 16, 1000));
    const __m128i swapped = _mm_shuffle_epi32(n, 0xB1);  // [n1, n0]
    const __m128i s = _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(thousands, n), swapped),
                                    _mm_set1_epi32(kUvBias));  // [sb, sr] + kUvBias
    const __m128i y0 = _mm_mul_epu32(n, _mm_set1_epi64x(2 * kYMul));
    const __m128i y1 = _mm_mul_epu32(swapped, _mm_set1_epi64x(2 * kYMul));
    const __m128i u = _mm_add_epi64(_mm_mul_epu32(s, _mm_set1_epi64x(kUMul)),
                                    _mm_set1_epi64x(kUvAdd - kUvBias * kUMul));
    const __m128i v = _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(s, 32), _mm_set1_epi64x(kVMul)),
                                    _mm_set1_epi64x(kUvAdd - kUvBias * kVMul));
    ys = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(y0), _mm_castsi128_ps(y1), 0xDD));
    uvs = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(u), _mm_castsi128_ps(v), 0xDD));
}

// Eight pixels into four macropixels. After the packs the 16-bit lanes are Y0 Y0 Y1 Y1 of
// macropixels 0, 1 and then of 2, 3, and U U V V in the same places; each lane with the other
// in its upper byte is a 16-bit half of a macropixel, in the order 0a 1a 0b 1b 2a 3a 2b 3b,
// which the word shuffles put in order.
template <bool yFirst>
inline void YuvEncode8(const uint8_t* in, uint8_t* out) {
    static_assert(kYShift == 32 && kUvShift == 36, "the packs take 2 Y and 16 U, 16 V");
    __m128i ys0, uvs0, ys1, uvs1;
    YuvEncode4(in, ys0, uvs0);
    YuvEncode4(in + 16, ys1, uvs1);
    // Both within signed 16 bits (2 Y up to 439, 16 U + 15 up to 3855).
    const __m128i ys = _mm_avg_epu16(_mm_packs_epi32(ys0, ys1), _mm_set1_epi16(32));
    const __m128i uvs = _mm_srli_epi16(_mm_packs_epi32(uvs0, uvs1), 4);
    const __m128i halves = yFirst ? _mm_or_si128(ys, _mm_slli_epi16(uvs, 8))
                                  : _mm_or_si128(uvs, _mm_slli_epi16(ys, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shufflehi_epi16(_mm_shufflelo_epi16(halves, 0xD8), 0xD8));
}

template <bool yFirst>
inline size_t WordsToYuvSse2(const uint8_t* words, size_t pairs, uint8_t* row) {
    size_t k = 0;
    for (; k + 4 <= pairs; k += 4) YuvEncode8<yFirst>(words + k * 8, row + k * 4);
    return k;
}

// Returns the macropixels done.
inline size_t WordsToYuvSteps(const FormatInfo& target, const uint8_t* __restrict words,
                              size_t pairs, uint8_t* __restrict row) {
    switch (YuvOrderOf(target)) {
        case YuvOrder::YFirst:
            return WordsToYuvSse2<true>(words, pairs, row);
        case YuvOrder::UFirst:
            return WordsToYuvSse2<false>(words, pairs, row);
        case YuvOrder::Other:
            return 0;
    }
    return 0;
}

}  // namespace kernels_sse2
ENUMFORMATS_LEVEL_END
