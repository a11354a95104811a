// The SSE2 level's steps of the packed rows other than the layout rows: a mask, a byte spread
// into 32-bit pixels, a byte taken out of 32-bit pixels. Each returns the pixels it did from the
// start of the row; the portable rows do the rest.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/packed_kernels.h"

ENUMFORMATS_LEVEL_BEGIN_SSE2
namespace kernels_sse2 {

// (v & keep) | constant over pixels of B bytes, 64 bytes a step; keep and constant repeated over
// 32 bits. One operation a vector where one does it: the bits the mask drops are all set
// (X8R8G8B8 into A8R8G8B8), or none is (A8R8G8B8 into X8R8G8B8).
template <int B, class Op>
size_t MaskVectors(const uint8_t* __restrict in, uint8_t* __restrict out, size_t bytes, Op op) {
    auto one = [&](size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), op(v));
    };
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        one(i);
        one(i + 16);
        one(i + 32);
        one(i + 48);
    }
    for (; i + 16 <= bytes; i += 16) one(i);
    return i / B;
}

template <int B>
size_t MaskSteps(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                 uint32_t width) {
    constexpr uint32_t repeat = B == 1 ? 0x01010101u : B == 2 ? 0x00010001u : 1u;
    constexpr uint32_t full = B == 4 ? 0xFFFFFFFFu : (1u << (8 * B)) - 1;
    const __m128i k = _mm_set1_epi32(static_cast<int>(p.keep * repeat));
    const __m128i c = _mm_set1_epi32(static_cast<int>(p.constant * repeat));
    const size_t bytes = size_t{width} * B;
    if ((p.keep | p.constant) == full) {
        return MaskVectors<B>(in, out, bytes, [&](__m128i v) { return _mm_or_si128(v, c); });
    }
    if (p.constant == 0) {
        return MaskVectors<B>(in, out, bytes, [&](__m128i v) { return _mm_and_si128(v, k); });
    }
    return MaskVectors<B>(in, out, bytes,
                          [&](__m128i v) { return _mm_or_si128(_mm_and_si128(v, k), c); });
}

// Sixteen pixels a step: each byte copied into all four bytes of its word by two interleaves
// with itself, the bytes the spread lacks masked away and the constant or-ed in.
inline size_t SpreadBytesSteps(const PackedPlan& p, const uint8_t* __restrict in,
                               uint8_t* __restrict out, uint32_t width) {
    uint32_t spread = 0;
    for (int i = 0; i < p.activeCount; ++i) spread |= 1u << p.active[i].to;
    const __m128i keep = _mm_set1_epi32(static_cast<int>(spread * 0xFFu));
    const __m128i fixed = _mm_set1_epi32(static_cast<int>(p.constant));
    // Where the constant fills every byte the spread lacks, or-ing it in is the mask too.
    const bool ones = (spread * 0xFFu | p.constant) == 0xFFFFFFFFu;
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i lo = _mm_unpacklo_epi8(v, v), hi = _mm_unpackhi_epi8(v, v);
        const __m128i w[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo),
                              _mm_unpacklo_epi16(hi, hi), _mm_unpackhi_epi16(hi, hi)};
        for (int k = 0; k < 4; ++k) {
            __m128i o = w[k];
            if (!ones) o = _mm_and_si128(o, keep);
            if (p.constant != 0) o = _mm_or_si128(o, fixed);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4 + 16 * k), o);
        }
    }
    return x;
}

// One whole byte of 32-bit pixels into a one-byte target, sixteen pixels a step: each word
// shifted so the byte is its lowest, masked, and the words narrowed twice (the signed pack is
// exact on values below 256).
inline size_t ByteSteps(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                        uint32_t width) {
    const int at = static_cast<int>(p.active[0].from);
    const __m128i count = _mm_cvtsi32_si128(at);
    const __m128i low = _mm_set1_epi32(255);
    auto four = [&](size_t i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
        return _mm_and_si128(_mm_srl_epi32(v, count), low);
    };
    auto sixteen = [&](size_t x) {
        const __m128i a = _mm_packs_epi32(four(x), four(x + 4));
        const __m128i b = _mm_packs_epi32(four(x + 8), four(x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, b));
    };
    // Two vectors a step: the loop of one ran a sixth slower or not by where it fell in the code.
    size_t x = 0;
    for (; x + 32 <= width; x += 32) {
        sixteen(x);
        sixteen(x + 16);
    }
    for (; x + 16 <= width; x += 16) sixteen(x);
    return x;
}

}  // namespace kernels_sse2
ENUMFORMATS_LEVEL_END
