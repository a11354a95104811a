// The row kernel from YUY2/UYVY into 32-bit RGB words of yuv_kernels.cpp, compiled once per
// instruction set (kernel_isa_begin.h); the AVX2 copy adds a step of eight macropixels.
#include <algorithm>
#include <cstring>

#include "platform/d3dx/engine/isa_kernels.h"
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#include <immintrin.h>
#endif

#include "platform/d3dx/engine/kernel_isa_begin.h"

// Back to R, G, B in integers. With u = U - 128, v = V - 128, each channel round(255 clamp(t / d))
// is clamp(floor((85 Y + c) / 73), 0, 255) with a chroma term c per macropixel (85 / 73 is the
// luma's 255 / 219, and c takes in its offset -85 * 16). Each c below equals the exact quotient
// after it for every u, v (checked over all 65536 pairs):
//  - R: c = floor((1908899 v - 21684266) / 2^14) = floor((2609823 v + 817600) / 22400) - 1360;
//  - B: c = floor((603169 u - 5421118) / 2^12) = floor((3298578 u + 817600) / 22400) - 1360;
//  - G: c = -1324 - 59 v - 28 u + floor((1048575 - 1255454 u - 726953 v) / 2^21)
//         = floor((479931200 - 780337077 v - 376037892 u) / 13148800) - 1360.
// Per pixel n = 85 Y + c lies in -20172..39016 and is saturated at 32767 (from 18688 = 73 * 256 on
// the channel is 255); floor(n / 73) = floor(28729 n / 2^21) for 0 <= n <= 32263, below 0 the
// product is negative too, and from 18688 on its quotient is at least 256, so clamping the
// quotient gives the channel.

struct YuvChroma {
    int32_t r, g, b;
};

inline YuvChroma ChromaTerms(int32_t u, int32_t v) {
    return {(1908899 * v - 21684266) >> 14,
            -1324 - 59 * v - 28 * u + ((1048575 - 1255454 * u - 726953 * v) >> 21),
            (603169 * u - 5421118) >> 12};
}

// One channel in 16-bit steps (the loops below vectorise with them): n saturated at 32767, then
// the upper half of the product and >> 5.
inline uint32_t YuvChannel(int16_t luma85, int16_t chroma) {
    const int32_t sum = luma85 + chroma;
    const int16_t n = static_cast<int16_t>(sum > 32767 ? 32767 : sum);
    const int16_t q = static_cast<int16_t>(static_cast<int16_t>((n * 28729) >> 16) >> 5);
    return static_cast<uint32_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
}

inline uint32_t YuvPixel(int16_t luma85, int16_t r, int16_t g, int16_t b, uint32_t alpha) {
    return alpha | YuvChannel(luma85, r) << 16 | YuvChannel(luma85, g) << 8 | YuvChannel(luma85, b);
}

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// The same in 16-bit lanes: 85 Y from the bytes, the chroma terms of eight macropixels in 32-bit
// lanes, each scaled to a divisor of 2^16 so that it is the upper half of its lane, and copied to
// both pixels; then adds, mulhi and >> 5 as in YuvChannel. The chroma terms of the next sixteen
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
#endif

// alpha is 0xFF000000 or 0.
void YuvToWords(const FormatInfo& source, const uint8_t* __restrict row, uint32_t width,
                uint32_t alpha, uint8_t* __restrict words) {
    const uint32_t y0Shift = source.r.shift, uShift = source.g.shift, y1Shift = source.b.shift,
                   vShift = source.a.shift;
    const size_t pairs = width / 2, macropixels = (width + 1) / 2;
    size_t k = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    if (y0Shift == 0 && uShift == 8 && y1Shift == 16 && vShift == 24) {
        k = YuvToWordsAvx2<true>(row, pairs, alpha, words);
    } else if (uShift == 0 && y0Shift == 8 && vShift == 16 && y1Shift == 24) {
        k = YuvToWordsAvx2<false>(row, pairs, alpha, words);
    }
#endif
    // Blocks of up to 16 macropixels: the luma and chroma terms, then both pixels of each.
    constexpr size_t kBlock = 16;
    while (k < macropixels) {
        const size_t count = macropixels - k < kBlock ? macropixels - k : kBlock;
        int16_t luma0[kBlock], luma1[kBlock], r[kBlock], g[kBlock], b[kBlock];
        for (size_t j = 0; j < count; ++j) {
            uint32_t word;
            std::memcpy(&word, row + (k + j) * 4, 4);
            const YuvChroma c = ChromaTerms(static_cast<int32_t>((word >> uShift) & 255) - 128,
                                            static_cast<int32_t>((word >> vShift) & 255) - 128);
            luma0[j] = static_cast<int16_t>(85 * ((word >> y0Shift) & 255));
            luma1[j] = static_cast<int16_t>(85 * ((word >> y1Shift) & 255));
            r[j] = static_cast<int16_t>(c.r);
            g[j] = static_cast<int16_t>(c.g);
            b[j] = static_cast<int16_t>(c.b);
        }
        // An odd width's last macropixel gives one pixel; its second is padding.
        const size_t full = k + count <= pairs ? count : count - 1;
        for (size_t j = 0; j < full; ++j) {
            const uint32_t p0 = YuvPixel(luma0[j], r[j], g[j], b[j], alpha);
            const uint32_t p1 = YuvPixel(luma1[j], r[j], g[j], b[j], alpha);
            std::memcpy(words + (k + j) * 8, &p0, 4);
            std::memcpy(words + (k + j) * 8 + 4, &p1, 4);
        }
        if (full < count) {
            const uint32_t p0 = YuvPixel(luma0[full], r[full], g[full], b[full], alpha);
            std::memcpy(words + (k + full) * 8, &p0, 4);
        }
        k += count;
    }
}

#include "platform/d3dx/engine/kernel_isa_end.h"
