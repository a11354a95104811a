// The AVX-512 level's luminance steps: the AVX2 level's weighted sums (avx2_luma_steps.h) sixteen
// pixels a vector, with a fused quotient, into L8 and into A8L8.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/unorm.h"

ENUMFORMATS_LEVEL_BEGIN_AVX512
namespace kernels_avx512 {

// The weighted sum as in the AVX2 steps (a byte shuffle to B, G, R, G; vpmaddubsw by 7, 118, 17,
// -40; vpmaddwd by 103 s, 125 s), then one fused multiply-add of the float sum w by lumaInverse
// and 2^23 (AVX512F's own vfmadd, 512 bits): the exact product rounded once to the nearest integer,
// in round-to-nearest, is floor((w + add) / divisor) (LumaPlan::lumaInverse), and the float
// 2^23 + L, L below 2^8, has the bits 0x4B000000 + L, so L is the low byte of its lane for
// vpmovdb to store.
struct LumaLanes16 {
    explicit LumaLanes16(const LumaPlan& l) {
        alignas(64) int8_t select[64];
        for (int i = 0; i < 64; i += 4) {
            const int at = i % 16;  // vpshufb picks within each 128-bit lane
            select[i] = static_cast<int8_t>(at + l.from[2] / 8);
            select[i + 1] = static_cast<int8_t>(at + l.from[1] / 8);
            select[i + 2] = static_cast<int8_t>(at + l.from[0] / 8);
            select[i + 3] = static_cast<int8_t>(at + l.from[1] / 8);
        }
        order = _mm512_loadu_si512(select);
        bytes = _mm512_set1_epi32(static_cast<int>(7u | 118u << 8 | 17u << 16 | 0xD8u << 24));
        const auto s = static_cast<uint32_t>(l.weight[0] / kLumaWeight[0]);
        words = _mm512_set1_epi32(static_cast<int>(103 * s | 125 * s << 16));
        inverse = _mm512_set1_ps(l.lumaInverse);
        magic = _mm512_set1_ps(8388608.0f);
    }
    // The sixteen luminances of the pixels of v, each the float 2^23 + L in a 32-bit lane.
    __m512i Luminances(__m512i v) const {
        const __m512i pairs = _mm512_maddubs_epi16(_mm512_shuffle_epi8(v, order), bytes);
        const __m512i w = _mm512_madd_epi16(pairs, words);
        // The zero-masked conversion with every lane set is the plain instruction; the plain
        // intrinsic starts from an undefined vector that GCC 12 warns of.
        const __m512 sum = _mm512_maskz_cvtepi32_ps(0xFFFF, w);
        return _mm512_castps_si512(_mm512_fmadd_ps(sum, inverse, magic));
    }
    // The sixteen luminances of the pixels at `at` to out, one byte each.
    void Store16(const uint8_t* at, uint8_t* out) const {
        _mm512_mask_cvtepi32_storeu_epi8(out, 0xFFFF, Luminances(_mm512_loadu_si512(at)));
    }
    __m512i order, bytes, words;
    __m512 inverse, magic;
};

// 64 pixels a step, then 16; a row that is not a whole number of sixteen ends with sixteen that
// overlap the ones before. A row shorter than sixteen, or any row while the rounding mode is not
// to nearest, is left to the levels below.
inline size_t LumaBytesSteps(const PackedPlan& p, const uint8_t* __restrict in,
                             uint8_t* __restrict out, uint32_t width) {
    if (width < 16 || (_mm_getcsr() & 0x6000u) != 0) return 0;
    const LumaLanes16 lanes(p.luma);
    size_t x = 0;
    for (; x + 64 <= width; x += 64) {
        for (size_t i = 0; i < 64; i += 16) lanes.Store16(in + (x + i) * 4, out + x + i);
    }
    for (; x + 16 <= width; x += 16) lanes.Store16(in + x * 4, out + x);
    if (x < width) lanes.Store16(in + (size_t{width} - 16) * 4, out + width - 16);
    return width;
}

// Sixteen pixels a step into 16-bit words: the luminance below, and above it the source's alpha
// byte (bits 24-31 of the pixel, shifted to 8-15) or the plan's constant 0xFF00 (the plans
// TakesLumaAlphaWords accepts). Bits 8-15 of the luminance's float are zero, and vpmovdw stores
// the low halves of the lanes, which the exponent's bits do not reach. A row ends as
// LumaBytesSteps' do; a row shorter than sixteen, or any row while the rounding mode is not to
// nearest, is left to the levels below.
template <bool kAlpha>
size_t LumaAlphaWordsRun(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                         uint32_t width) {
    const LumaLanes16 lanes(p.luma);
    const __m512i high = _mm512_set1_epi32(kAlpha ? 0xFF00 : static_cast<int>(p.constant));
    auto step16 = [&](size_t x) {
        const __m512i v = _mm512_loadu_si512(in + x * 4);
        const __m512i lum = lanes.Luminances(v);
        // lum | (v >> 16 & 0xFF00) for the alpha (ternary function A | B & C), lum | constant; the
        // zero-masked shift with every lane set is the plain one (as for the conversion above).
        const __m512i words = kAlpha ? _mm512_ternarylogic_epi32(
                                           lum, _mm512_maskz_srli_epi32(0xFFFF, v, 16), high, 0xF8)
                                     : _mm512_or_si512(lum, high);
        _mm512_mask_cvtepi32_storeu_epi16(out + x * 2, 0xFFFF, words);
    };
    size_t x = 0;
    for (; x + 16 <= width; x += 16) step16(x);
    if (x < width) step16(width - 16);
    return width;
}

inline size_t LumaAlphaWordsSteps(const PackedPlan& p, const uint8_t* __restrict in,
                                  uint8_t* __restrict out, uint32_t width) {
    if (width < 16 || (_mm_getcsr() & 0x6000u) != 0) return 0;
    return p.field[3].mask != 0 ? LumaAlphaWordsRun<true>(p, in, out, width)
                                : LumaAlphaWordsRun<false>(p, in, out, width);
}

}  // namespace kernels_avx512
ENUMFORMATS_LEVEL_END
