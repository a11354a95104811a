// The AVX2 level's steps between 32-bit RGB words and YUY2/UYVY (yuv_kernels.h): eight
// macropixels a step each way, giving the portable rows' values exactly.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/yuv_exact.h"
#include "platform/d3dx/engine/yuv_lanes.h"
#include "platform/d3dx/format_table.h"

ENUMFORMATS_LEVEL_BEGIN_AVX2
namespace kernels_avx2 {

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
// 2 Y and 16 U or 16 V less 2056 (kUvAddHigh, added after the pack); vshufps gathers those
// halves.
struct YuvEncoder8 {
    __m256i pairs, outOrder;

    explicit YuvEncoder8(const uint32_t shifts[4]) {
        alignas(32) uint8_t pairOrder[32], order[32];
        YuvEncodePairOrder(pairOrder, 32);
        YuvEncodeWordOrder(shifts, order, 32);
        pairs = _mm256_load_si256(reinterpret_cast<const __m256i*>(pairOrder));
        outOrder = _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
    }

    // Four macropixels of eight pixels, per 128-bit lane as 32-bit [2Y- 2Y- 2Y- 2Y-] (Y0 Y0 Y1 Y1,
    // before the average that makes them Y) and [16U+ 16U+ 16V+ 16V+] less 2056 (the
    // low four bits of the latter still to be shifted out).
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
        const __m256i y0 = _mm256_mul_epi32(n, _mm256_set1_epi64x(2 * kYMul));
        const __m256i y1 = _mm256_mul_epi32(swapped, _mm256_set1_epi64x(2 * kYMul));
        // U and V without the 64-bit add (kUvAddHigh, yuv_exact.h): added to the high halves after
        // the pack.
        const __m256i u = _mm256_mul_epi32(s, _mm256_set1_epi64x(kUMul));
        const __m256i v = _mm256_mul_epi32(_mm256_srli_epi64(s, 32), _mm256_set1_epi64x(kVMul));
        ys = HighHalves(y0, y1);
        uvs = HighHalves(u, v);
    }

    void Encode(const uint8_t* in, uint8_t* out) const {
        static_assert(kYShift == 32 && kUvShift == 36, "the packs take 2 Y and 16 U, 16 V");
        __m256i ys0, uvs0, ys1, uvs1;
        Half(in, ys0, uvs0);
        Half(in + 32, ys1, uvs1);
        const __m256i uvs = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_packs_epi32(uvs0, uvs1), _mm256_set1_epi16(kUvAddHigh)), 4);
        const __m256i ys = _mm256_avg_epu16(_mm256_packus_epi32(ys0, ys1), _mm256_set1_epi16(32));
        const __m256i bytes = _mm256_packus_epi16(ys, uvs);
        // Lanes hold macropixels 0 1 4 5 and 2 3 6 7.
        const __m256i words = _mm256_shuffle_epi8(bytes, outOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(words, 0xD8));
    }
};

inline size_t WordsToYuvSteps(const FormatInfo& target, const uint8_t* __restrict words,
                              size_t pairs, uint8_t* __restrict row) {
    const uint32_t shifts[4] = {target.r.shift, target.g.shift, target.b.shift, target.a.shift};
    const YuvEncoder8 encoder(shifts);
    size_t k = 0;
    for (; k + 8 <= pairs; k += 8) encoder.Encode(words + k * 8, row + k * 4);
    return k;
}

// The same in 16-bit lanes: 85 Y from the bytes, the chroma terms of eight macropixels in 32-bit
// lanes, each scaled to a divisor of 2^16 so that it is the upper half of its lane, and copied to
// both pixels; then n = 85 Y + c saturated at 32767, mulhi by 28729 and >> 5, which is
// floor(28729 n / 2^21) (portable_yuv_rows.h). The chroma terms of the next sixteen
// pixels are computed while the current ones are finished (YuvToWordsAvx2), so that the long
// chains of two steps overlap.
inline __m256i YuvMadd(__m256i pairs, int16_t uFactor, int16_t vFactor) {
    return _mm256_madd_epi16(pairs,
                             _mm256_set1_epi32(static_cast<int32_t>(
                                 static_cast<uint32_t>(static_cast<uint16_t>(vFactor)) << 16 |
                                 static_cast<uint16_t>(uFactor))));
}

// Sixteen pixels: 85 Y per pixel and each chroma term in both 16-bit halves of its macropixel.
struct YuvStep16 {
    __m256i luma85, r, g, b;
};

// Sixteen pixels (32 bytes); yFirst: YUY2 (Y0 U Y1 V), else UYVY.
template <bool yFirst>
inline YuvStep16 YuvTerms16(const uint8_t* in) {
    // 64-bit quarters in the order 0 2 1 3, so that the in-lane interleave at the end leaves
    // pixels 0-7 in the first output and 8-15 in the second.
    const __m256i w =
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), 0xD8);
    const __m256i luma85 = _mm256_maddubs_epi16(w, _mm256_set1_epi16(yFirst ? 85 : 85 << 8));
    // Per macropixel: the words U, V (0..255), and U, V as 32-bit lanes.
    const __m256i uv =
        yFirst ? _mm256_srli_epi16(w, 8) : _mm256_and_si256(w, _mm256_set1_epi16(255));
    const __m256i v32 = yFirst ? _mm256_srli_epi32(w, 24) : _mm256_srli_epi32(uv, 16);
    const __m256i u32 = _mm256_and_si256(uv, _mm256_set1_epi32(255));
    // 256 u + 137, 256 v + 137 (u = U - 128, v = V - 128): the 137 gives G's bias below.
    const __m256i chroma =
        yFirst ? _mm256_and_si256(w, _mm256_set1_epi16(-256)) : _mm256_slli_epi16(w, 8);
    const __m256i hi = _mm256_xor_si256(chroma, _mm256_set1_epi16(-32768 | 137));
    // R: 2^16 c = 7635596 v - 86737064 (4 times the form above) = 7635596 V - 1064093352;
    // B: 2^16 c = 9650704 u - 86737888 (16 times) = 9650704 U - 1322028000. Both lie within
    // 32 bits for every V, U; the product 9650704 U may wrap, the sum does not.
    const __m256i r = _mm256_add_epi32(_mm256_mullo_epi32(v32, _mm256_set1_epi32(7635596)),
                                       _mm256_set1_epi32(-1064093352));
    const __m256i b = _mm256_add_epi32(_mm256_mullo_epi32(u32, _mm256_set1_epi32(9650704)),
                                       _mm256_set1_epi32(-1322028000));
    // G: minus the 2^21 quotient of its form above is floor(x' / 2^21) for
    // x' = 1255454 u + 726953 v + 1048598 (every constant in 1048551..1048600 gives it for every
    // u, v; 1255454 = 256 * 4904 + 30, 726953 = 256 * 2750 + 22953, 1048598 = 137 * 7654), and
    // floor((-floor(x' / 32) - 1) / 2^16) = -floor(x' / 2^21) - 1, so c is the upper half of
    // 2^16 (-1323 - 28 u - 59 v) - floor(x' / 32) - 1. With U, V for u, v in the fine part,
    // e = x' + 128 * (30 + 22953) = x' + 32 * 91932, whose floor(e / 32) is 91932 more.
    const __m256i e = _mm256_add_epi32(YuvMadd(hi, 4904, 2750), YuvMadd(uv, 30, 22953));
    const __m256i g = _mm256_sub_epi32(  // 137 (-7168 - 15104) = -3051264
        _mm256_add_epi32(YuvMadd(hi, -28 * 256, -59 * 256),
                         _mm256_set1_epi32(-1323 * 65536 + 3051264 - 1 + 91932)),
        _mm256_srai_epi32(e, 5));
    // Each lane's upper half into both halves: the term of both pixels of the macropixel.
    const __m256i upper = _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15,
                                           2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15);
    return {luma85, _mm256_shuffle_epi8(r, upper), _mm256_shuffle_epi8(g, upper),
            _mm256_shuffle_epi8(b, upper)};
}

// n = 85 Y + c saturated at 32767, then mulhi and >> 5. G's n lies in -12493..31608 (c in
// -12493..9933), so its sum needs no saturation; R's and B's reach 35148 and 39053.
inline __m256i YuvChannel16(__m256i n) {
    return _mm256_srai_epi16(_mm256_mulhi_epi16(n, _mm256_set1_epi16(28729)), 5);
}

inline void YuvStore16(const YuvStep16& step, __m256i alpha, uint8_t* out) {
    const __m256i rs = YuvChannel16(_mm256_adds_epi16(step.luma85, step.r));
    const __m256i gs = YuvChannel16(_mm256_add_epi16(step.luma85, step.g));
    const __m256i bs = YuvChannel16(_mm256_adds_epi16(step.luma85, step.b));
    // packus clamps to 0..255; bytes B G R A per pixel.
    const __m256i br = _mm256_packus_epi16(bs, rs), ga = _mm256_packus_epi16(gs, alpha);
    const __m256i bg = _mm256_unpacklo_epi8(br, ga), ra = _mm256_unpackhi_epi8(br, ga);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_unpacklo_epi16(bg, ra));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_unpackhi_epi16(bg, ra));
}

// Whole steps of eight macropixels; returns the macropixels done. Two steps a turn, so that the
// terms carried from one turn to the next stay in the same registers.
template <bool yFirst>
inline size_t YuvToWordsAvx2(const uint8_t* row, size_t pairs, uint32_t alpha, uint8_t* words) {
    if (pairs < 8) return 0;
    const __m256i alphas = _mm256_set1_epi16(static_cast<int16_t>(alpha >> 24));
    YuvStep16 a = YuvTerms16<yFirst>(row);
    size_t k = 0;
    for (; k + 24 <= pairs; k += 16) {
        const YuvStep16 b = YuvTerms16<yFirst>(row + (k + 8) * 4);
        YuvStore16(a, alphas, words + k * 8);
        a = YuvTerms16<yFirst>(row + (k + 16) * 4);
        YuvStore16(b, alphas, words + (k + 8) * 8);
    }
    if (k + 16 <= pairs) {
        const YuvStep16 b = YuvTerms16<yFirst>(row + (k + 8) * 4);
        YuvStore16(a, alphas, words + k * 8);
        a = b;
        k += 8;
    }
    YuvStore16(a, alphas, words + k * 8);
    return k + 8;
}

// alpha is 0xFF000000 or 0.
inline size_t YuvToWordsSteps(const FormatInfo& source, const uint8_t* __restrict row, size_t pairs,
                              uint32_t alpha, uint8_t* __restrict words) {
    switch (YuvOrderOf(source)) {
        case YuvOrder::YFirst:
            return YuvToWordsAvx2<true>(row, pairs, alpha, words);
        case YuvOrder::UFirst:
            return YuvToWordsAvx2<false>(row, pairs, alpha, words);
        case YuvOrder::Other:
            return 0;
    }
    return 0;
}

}  // namespace kernels_avx2
ENUMFORMATS_LEVEL_END
