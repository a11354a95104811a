// The AVX-512 level's steps of the packed rows other than the luminance rows: a byte taken out of
// 32-bit pixels. Each returns the pixels it did from the start of the row; the rows below do
// the rest.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/packed_kernels.h"

ENUMFORMATS_LEVEL_BEGIN_AVX512
namespace kernels_avx512 {

// One whole byte of 32-bit pixels into a one-byte target, 64 pixels a step: as the AVX2 steps,
// vpshufb puts the byte of each 128-bit lane's four pixels of vector k at its dword k, the four
// vectors or-ed (one vpternlogd and an or) and the dwords put back in order by one vpermd; half
// the instructions a pixel of the AVX2 steps. The first step is stored where the row starts, the
// rest from the target's next 64-byte boundary on (the first again in part), so that no store
// but the first crosses two cache lines.
inline size_t ByteSteps(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                        uint32_t width) {
    if (width < 128) return 0;
    const uint32_t at = p.active[0].from / 8;
    // Bytes 4i + at of each lane's four pixels at its dword k, zero (bit 7 set) elsewhere.
    const __m512i none = _mm512_set1_epi32(static_cast<int>(0x80808080u));
    const int bytes = static_cast<int>(0x0C080400u + at * 0x01010101u);
    const __m512i pick[4] = {
        _mm512_mask_set1_epi32(none, 0x1111, bytes), _mm512_mask_set1_epi32(none, 0x2222, bytes),
        _mm512_mask_set1_epi32(none, 0x4444, bytes), _mm512_mask_set1_epi32(none, 0x8888, bytes)};
    // Dword 4j + k of the or-ed vector (lane j, vector k) holds pixels 16k + 4j to 16k + 4j + 3.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    auto lane = [&](size_t i, int k) {
        return _mm512_shuffle_epi8(_mm512_loadu_si512(in + i * 4), pick[k]);
    };
    auto step = [&](size_t x) {
        const __m512i three =
            _mm512_ternarylogic_epi32(lane(x, 0), lane(x + 16, 1), lane(x + 32, 2), 0xFE);
        // (The masked form with every lane kept: GCC 12 warns on the plain one's undefined
        // source.)
        _mm512_storeu_si512(out + x, _mm512_maskz_permutexvar_epi32(
                                         0xFFFF, order, _mm512_or_si512(three, lane(x + 48, 3))));
    };
    step(0);
    size_t x = (64 - (reinterpret_cast<uintptr_t>(out) & 63)) % 64;
    for (; x + 64 <= width; x += 64) step(x);
    return x;
}

}  // namespace kernels_avx512
ENUMFORMATS_LEVEL_END
