// The AVX2 level's steps of the packed rows other than the luminance and layout rows: a mask,
// a byte spread into 32-bit pixels, a byte taken out of 32-bit pixels. Each returns the pixels it
// did from the start of the row; the rows below do the rest.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/pixel_words.h"

ENUMFORMATS_LEVEL_BEGIN_AVX2
namespace kernels_avx2 {

// (v & keep) | constant over the bytes of a row, 32 a vector, four vectors a step (one a step
// leaves a row that outgrows the cache waiting on its loads); keep and constant repeated over
// 32 bits. Aligned: out is on a 32-byte boundary. Returns the bytes done, whole vectors.
template <bool Aligned>
size_t MaskBytes(const uint8_t* __restrict in, uint8_t* __restrict out, size_t bytes, uint32_t keep,
                 uint32_t constant) {
    const __m256i k = _mm256_set1_epi32(static_cast<int>(keep));
    const __m256i c = _mm256_set1_epi32(static_cast<int>(constant));
    auto one = [&](size_t at) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        const __m256i o = _mm256_or_si256(_mm256_and_si256(v, k), c);
        if constexpr (Aligned) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + at), o);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), o);
        }
    };
    size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        one(i);
        one(i + 32);
        one(i + 64);
        one(i + 96);
    }
    for (; i + 32 <= bytes; i += 32) one(i);
    return i;
}

// Pixels of 1, 2 or 4 bytes either side: whole pixels one by one up to a 32-byte boundary of the
// target, then vectors stored there (a store across two cache lines costs two, and rows 16 bytes
// off a boundary, as a heap block is, would split every other one; measured, that and the
// one-vector loop cost a tenth of the speed). Rows of fewer than 128 bytes are left to the rows
// below.
template <int B>
size_t MaskSteps(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                 uint32_t width) {
    if (size_t{width} * B < 128) return 0;
    const uint32_t keep = p.keep, constant = p.constant;
    constexpr uint32_t repeat = B == 1 ? 0x01010101u : B == 2 ? 0x00010001u : 1u;
    const auto off = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out) & 31);
    const uint32_t head = off % B == 0 ? (32 - off) % 32 / B : 0;
    for (uint32_t x = 0; x < head; ++x) {
        Store<B>(out + x * B, (Load<B>(in + x * B) & keep) | constant);
    }
    const size_t at = size_t{head} * B, rest = size_t{width - head} * B;
    const size_t done =
        off % B == 0 ? MaskBytes<true>(in + at, out + at, rest, keep * repeat, constant * repeat)
                     : MaskBytes<false>(in + at, out + at, rest, keep * repeat, constant * repeat);
    return (at + done) / B;
}

// Eight pixels a step, their eight bytes loaded into each 64-bit quarter (a load, no shuffle),
// copied by vpshufb to the bytes the spread has a bit at (pixels 0-3 from bytes 0-3 in the low
// 128-bit half, 4-7 from bytes 4-7 in the high), the constant or-ed in. The pixels before the
// target's first 32-byte boundary go one by one, so no store crosses two cache lines.
inline size_t SpreadBytesSteps(const PackedPlan& p, const uint8_t* __restrict in,
                               uint8_t* __restrict out, uint32_t width) {
    if (width < 64) return 0;
    const uint32_t constant = p.constant;
    uint32_t spread = 0;
    for (int i = 0; i < p.activeCount; ++i) spread |= 1u << p.active[i].to;
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) word |= ((spread >> (8 * k) & 1) != 0 ? 0u : 0x80u) << (8 * k);
    const __m256i pick =
        _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(word)),
                        _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                                         5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7));
    const __m256i fixed = _mm256_set1_epi32(static_cast<int>(constant));
    auto eight = [&](size_t at) {
        int64_t q;
        std::memcpy(&q, in + at, 8);
        const __m256i v = _mm256_set1_epi64x(q);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at * 4),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, pick), fixed));
    };
    const auto off = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out) & 31);
    const size_t head = off % 4 == 0 ? (32 - off) % 32 / 4 : 0;
    size_t x = 0;
    for (; x < head; ++x) Store<4>(out + x * 4, constant | uint32_t{in[x]} * spread);
    for (; x + 32 <= width; x += 32) {
        eight(x);
        eight(x + 8);
        eight(x + 16);
        eight(x + 24);
    }
    for (; x + 8 <= width; x += 8) eight(x);
    return x;
}

// One whole byte of 32-bit pixels into a one-byte target, 32 pixels a step: vpshufb puts the
// byte of each 128-bit lane's four pixels of vector k at its dword k, the four vectors or-ed and
// the dwords put back in order (five shuffles; shifting each vector down and narrowing twice
// takes eight, on the same two ports). The first step is stored where the row starts, the rest
// from the target's next 32-byte boundary on (the first again in part), so that no store but
// the first crosses two cache lines (a row 16 bytes off a boundary, as a heap block is, would
// split every other one).
inline size_t ByteSteps(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                        uint32_t width) {
    if (width < 64) return 0;
    const size_t at = p.active[0].from / 8;
    // Byte 4i of each lane's pixel i at dword k (the byte's offset added), -128 (zero)
    // elsewhere; -128 plus the offset still has bit 7 set.
    const __m256i offset = _mm256_set1_epi8(static_cast<char>(at));
    const int8_t z = -128;
    const __m256i pick[4] = {
        _mm256_add_epi8(offset, _mm256_setr_epi8(0, 4, 8, 12, z, z, z, z, z, z, z, z, z, z, z, z, 0,
                                                 4, 8, 12, z, z, z, z, z, z, z, z, z, z, z, z)),
        _mm256_add_epi8(offset, _mm256_setr_epi8(z, z, z, z, 0, 4, 8, 12, z, z, z, z, z, z, z, z, z,
                                                 z, z, z, 0, 4, 8, 12, z, z, z, z, z, z, z, z)),
        _mm256_add_epi8(offset, _mm256_setr_epi8(z, z, z, z, z, z, z, z, 0, 4, 8, 12, z, z, z, z, z,
                                                 z, z, z, z, z, z, z, 0, 4, 8, 12, z, z, z, z)),
        _mm256_add_epi8(offset, _mm256_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, 0, 4, 8, 12, z,
                                                 z, z, z, z, z, z, z, z, z, z, z, 0, 4, 8, 12))};
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto lane = [&](size_t i, int k) {
        return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * 4)),
                                   pick[k]);
    };
    auto step = [&](size_t x) {
        const __m256i all = _mm256_or_si256(_mm256_or_si256(lane(x, 0), lane(x + 8, 1)),
                                            _mm256_or_si256(lane(x + 16, 2), lane(x + 24, 3)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permutevar8x32_epi32(all, order));
    };
    step(0);
    size_t x = (32 - (reinterpret_cast<uintptr_t>(out) & 31)) % 32;
    for (; x + 32 <= width; x += 32) step(x);
    return x;
}

}  // namespace kernels_avx2
ENUMFORMATS_LEVEL_END
