// The AVX-512 level's luminance steps: the AVX2 level's weighted sums (avx2_luma_steps.h) sixteen
// pixels a vector, with a fused quotient, into L8.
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
    // The sixteen luminances of the pixels at `at` to out, one byte each.
    void Store16(const uint8_t* at, uint8_t* out) const {
        const __m512i v = _mm512_loadu_si512(at);
        const __m512i pairs = _mm512_maddubs_epi16(_mm512_shuffle_epi8(v, order), bytes);
        const __m512i w = _mm512_madd_epi16(pairs, words);
        // The zero-masked conversion with every lane set is the plain instruction; the plain
        // intrinsic starts from an undefined vector that GCC 12 warns of.
        const __m512 sum = _mm512_maskz_cvtepi32_ps(0xFFFF, w);
        const __m512i lum = _mm512_castps_si512(_mm512_fmadd_ps(sum, inverse, magic));
        _mm512_mask_cvtepi32_storeu_epi8(out, 0xFFFF, lum);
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

}  // namespace kernels_avx512
ENUMFORMATS_LEVEL_END
