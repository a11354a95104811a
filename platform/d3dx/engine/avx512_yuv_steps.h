// The AVX-512 level's steps between 32-bit RGB words and YUY2/UYVY: the AVX2 level's exact forms
// (avx2_yuv_steps.h, where the constants are derived) sixteen macropixels a step each way. Where an
// intrinsic starts from an undefined vector (GCC 12 warns of it), its zero-masked form with every
// lane set stands for it: the same unmasked instruction.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/yuv_exact.h"
#include "platform/d3dx/engine/yuv_lanes.h"
#include "platform/d3dx/format_table.h"

ENUMFORMATS_LEVEL_BEGIN_AVX512
namespace kernels_avx512 {

inline __m512i YuvMadd(__m512i pairs, int16_t uFactor, int16_t vFactor) {
    return _mm512_madd_epi16(pairs,
                             _mm512_set1_epi32(static_cast<int32_t>(
                                 static_cast<uint32_t>(static_cast<uint16_t>(vFactor)) << 16 |
                                 static_cast<uint16_t>(uFactor))));
}

// 32 pixels: 85 Y per pixel and each chroma term in both 16-bit halves of its macropixel.
struct YuvStep32 {
    __m512i luma85, r, g, b;
};

// 32 pixels (64 bytes); yFirst: YUY2 (Y0 U Y1 V), else UYVY.
template <bool yFirst>
inline YuvStep32 YuvTerms32(const uint8_t* in) {
    // 64-bit quarters in the order 0 4 1 5 2 6 3 7, so that the in-lane interleave at the end
    // leaves pixels 0-15 in the first output and 16-31 in the second.
    const __m512i w = _mm512_maskz_permutexvar_epi64(
        0xFF, _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7), _mm512_loadu_si512(in));
    const __m512i luma85 = _mm512_maddubs_epi16(w, _mm512_set1_epi16(yFirst ? 85 : 85 << 8));
    // Per macropixel: the words U, V (0..255), and U, V as 32-bit lanes.
    const __m512i uv =
        yFirst ? _mm512_srli_epi16(w, 8) : _mm512_and_si512(w, _mm512_set1_epi16(255));
    const __m512i v32 =
        yFirst ? _mm512_maskz_srli_epi32(0xFFFF, w, 24) : _mm512_maskz_srli_epi32(0xFFFF, uv, 16);
    const __m512i u32 = _mm512_and_si512(uv, _mm512_set1_epi32(255));
    // 256 u + 137, 256 v + 137 (u = U - 128, v = V - 128): the 137 gives G's bias below.
    const __m512i chroma =
        yFirst ? _mm512_and_si512(w, _mm512_set1_epi16(-256)) : _mm512_slli_epi16(w, 8);
    const __m512i hi = _mm512_xor_si512(chroma, _mm512_set1_epi16(-32768 | 137));
    // R: 2^16 c = 7635596 v - 86737064 (4 times the form above) = 7635596 V - 1064093352;
    // B: 2^16 c = 9650704 u - 86737888 (16 times) = 9650704 U - 1322028000. Both lie within
    // 32 bits for every V, U; the product 9650704 U may wrap, the sum does not.
    const __m512i r = _mm512_add_epi32(_mm512_mullo_epi32(v32, _mm512_set1_epi32(7635596)),
                                       _mm512_set1_epi32(-1064093352));
    const __m512i b = _mm512_add_epi32(_mm512_mullo_epi32(u32, _mm512_set1_epi32(9650704)),
                                       _mm512_set1_epi32(-1322028000));
    // G: minus the 2^21 quotient of its form above is floor(x' / 2^21) for
    // x' = 1255454 u + 726953 v + 1048598 (every constant in 1048551..1048600 gives it for every
    // u, v; 1255454 = 256 * 4904 + 30, 726953 = 256 * 2750 + 22953, 1048598 = 137 * 7654), and
    // floor((-floor(x' / 32) - 1) / 2^16) = -floor(x' / 2^21) - 1, so c is the upper half of
    // 2^16 (-1323 - 28 u - 59 v) - floor(x' / 32) - 1. With U, V for u, v in the fine part,
    // e = x' + 128 * (30 + 22953) = x' + 32 * 91932, whose floor(e / 32) is 91932 more.
    const __m512i e = _mm512_add_epi32(YuvMadd(hi, 4904, 2750), YuvMadd(uv, 30, 22953));
    const __m512i g = _mm512_sub_epi32(  // 137 (-7168 - 15104) = -3051264
        _mm512_add_epi32(YuvMadd(hi, -28 * 256, -59 * 256),
                         _mm512_set1_epi32(-1323 * 65536 + 3051264 - 1 + 91932)),
        _mm512_maskz_srai_epi32(0xFFFF, e, 5));
    // Each lane's upper half into both halves: the term of both pixels of the macropixel.
    const __m512i upper = _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
    return {luma85, _mm512_shuffle_epi8(r, upper), _mm512_shuffle_epi8(g, upper),
            _mm512_shuffle_epi8(b, upper)};
}

// n = 85 Y + c saturated at 32767, then mulhi and >> 5. G's n lies in -12493..31608 (c in
// -12493..9933), so its sum needs no saturation; R's and B's reach 35148 and 39053.
inline __m512i YuvChannel32(__m512i n) {
    return _mm512_srai_epi16(_mm512_mulhi_epi16(n, _mm512_set1_epi16(28729)), 5);
}

inline void YuvStore32(const YuvStep32& step, __m512i alpha, uint8_t* out) {
    const __m512i rs = YuvChannel32(_mm512_adds_epi16(step.luma85, step.r));
    const __m512i gs = YuvChannel32(_mm512_add_epi16(step.luma85, step.g));
    const __m512i bs = YuvChannel32(_mm512_adds_epi16(step.luma85, step.b));
    // packus clamps to 0..255; bytes B G R A per pixel.
    const __m512i br = _mm512_packus_epi16(bs, rs), ga = _mm512_packus_epi16(gs, alpha);
    const __m512i bg = _mm512_unpacklo_epi8(br, ga), ra = _mm512_unpackhi_epi8(br, ga);
    _mm512_storeu_si512(out, _mm512_unpacklo_epi16(bg, ra));
    _mm512_storeu_si512(out + 64, _mm512_unpackhi_epi16(bg, ra));
}

// The high 32-bit halves of the 64-bit lanes of a, then of b, per 128-bit lane.
inline __m512i HighHalves16(__m512i a, __m512i b) {
    return _mm512_castps_si512(
        _mm512_shuffle_ps(_mm512_castsi512_ps(a), _mm512_castsi512_ps(b), 0xDD));
}

// 32 pixels (128 bytes) into sixteen macropixels, one 64-bit lane per macropixel until the
// packs (the AVX2 level's YuvEncoder8 in 512 bits, each 128-bit lane alike). The weighted sums are
// vpmaddwd over 16-bit channel pairs: per pixel [B, R] (masked) against [114, 299] plus [G, A]
// (shifted) against [587, 0] gives n, and per macropixel [B0, B1] and [R0, R1] (a byte shuffle)
// against [1000, 1000] give the two sums of 1000 B and 1000 R. The quotients are vpmuldq products
// on the even 32-bit lanes, whose high halves hold 2 Y and 16 U or 16 V less 2056 (kUvAddHigh,
// added after the pack); vshufps gathers those halves.
struct YuvEncoder16 {
    __m512i pairs, outOrder;

    explicit YuvEncoder16(const uint32_t shifts[4]) {
        alignas(64) uint8_t pairOrder[64], order[64];
        YuvEncodePairOrder(pairOrder, 64);
        YuvEncodeWordOrder(shifts, order, 64);
        pairs = _mm512_load_si512(pairOrder);
        outOrder = _mm512_load_si512(order);
    }

    // Four macropixels of eight pixels, per 128-bit lane as 32-bit [2Y- 2Y- 2Y- 2Y-] (Y0 Y0 Y1 Y1,
    // before the average that makes them Y) and [16U+ 16U+ 16V+ 16V+] less 2056 (the
    // low four bits of the latter still to be shifted out).
    void Half(const uint8_t* in, __m512i& ys, __m512i& uvs) const {
        const __m512i w = _mm512_loadu_si512(in);
        const __m512i br = _mm512_and_si512(w, _mm512_set1_epi32(0x00FF00FF));
        const __m512i ga = _mm512_maskz_srli_epi16(0xFFFFFFFF, w, 8);
        const __m512i n =
            _mm512_add_epi32(_mm512_madd_epi16(br, _mm512_set1_epi32(114 | 299 << 16)),
                             _mm512_madd_epi16(ga, _mm512_set1_epi32(587)));
        const __m512i thousands =
            _mm512_madd_epi16(_mm512_shuffle_epi8(w, pairs), _mm512_set1_epi32(1000 | 1000 << 16));
        const __m512i swapped = _mm512_maskz_shuffle_epi32(0xFFFF, n, _MM_PERM_CDAB);  // [n1, n0]
        const __m512i s = _mm512_sub_epi32(_mm512_sub_epi32(thousands, n), swapped);   // [sb, sr]
        // Y without the 64-bit add: the high half of n 2 kYMul is t = floor(n kYMul / 2^31), and
        // Encode's pavgw(t, 32) = floor((t + 33) / 2) = floor((n kYMul / 2^31 + 1) / 2) + 16 =
        // floor((n kYMul + kYAdd) / 2^32), Y itself (kYAdd = 2^32 16 + 2^31; t <= 439).
        const __m512i y0 = _mm512_maskz_mul_epi32(0xFF, n, _mm512_set1_epi64(2 * kYMul));
        const __m512i y1 = _mm512_maskz_mul_epi32(0xFF, swapped, _mm512_set1_epi64(2 * kYMul));
        // U and V without the 64-bit add (kUvAddHigh, yuv_exact.h): added to the high halves after
        // the pack.
        const __m512i u = _mm512_maskz_mul_epi32(0xFF, s, _mm512_set1_epi64(kUMul));
        const __m512i v = _mm512_maskz_mul_epi32(0xFF, _mm512_maskz_srli_epi64(0xFF, s, 32),
                                                 _mm512_set1_epi64(kVMul));
        ys = HighHalves16(y0, y1);
        uvs = HighHalves16(u, v);
    }

    void Encode(const uint8_t* in, uint8_t* out) const {
        static_assert(kYShift == 32 && kUvShift == 36, "the packs take 2 Y and 16 U, 16 V");
        __m512i ys0, uvs0, ys1, uvs1;
        Half(in, ys0, uvs0);
        Half(in + 64, ys1, uvs1);
        const __m512i uvs = _mm512_maskz_srli_epi16(
            0xFFFFFFFF,
            _mm512_add_epi16(_mm512_packs_epi32(uvs0, uvs1), _mm512_set1_epi16(kUvAddHigh)), 4);
        const __m512i ys = _mm512_avg_epu16(_mm512_packus_epi32(ys0, ys1), _mm512_set1_epi16(32));
        const __m512i bytes = _mm512_packus_epi16(ys, uvs);
        // Lane k holds macropixels 2k, 2k + 1, 8 + 2k, 9 + 2k.
        const __m512i words = _mm512_shuffle_epi8(bytes, outOrder);
        _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi64(
                                     0xFF, _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), words));
    }
};

inline size_t WordsToYuvSteps(const FormatInfo& target, const uint8_t* __restrict words,
                              size_t pairs, uint8_t* __restrict row) {
    const uint32_t shifts[4] = {target.r.shift, target.g.shift, target.b.shift, target.a.shift};
    const YuvEncoder16 encoder(shifts);
    size_t k = 0;
    for (; k + 16 <= pairs; k += 16) encoder.Encode(words + k * 8, row + k * 4);
    return k;
}

// Whole steps of sixteen macropixels; returns the macropixels done.
template <bool yFirst>
inline size_t YuvToWords16(const uint8_t* row, size_t pairs, uint32_t alpha, uint8_t* words) {
    const __m512i alphas = _mm512_set1_epi16(static_cast<int16_t>(alpha >> 24));
    size_t k = 0;
    for (; k + 16 <= pairs; k += 16)
        YuvStore32(YuvTerms32<yFirst>(row + k * 4), alphas, words + k * 8);
    return k;
}

// alpha is 0xFF000000 or 0.
inline size_t YuvToWordsSteps(const FormatInfo& source, const uint8_t* __restrict row, size_t pairs,
                              uint32_t alpha, uint8_t* __restrict words) {
    switch (YuvOrderOf(source)) {
        case YuvOrder::YFirst:
            return YuvToWords16<true>(row, pairs, alpha, words);
        case YuvOrder::UFirst:
            return YuvToWords16<false>(row, pairs, alpha, words);
        case YuvOrder::Other:
            return 0;
    }
    return 0;
}

}  // namespace kernels_avx512
ENUMFORMATS_LEVEL_END
