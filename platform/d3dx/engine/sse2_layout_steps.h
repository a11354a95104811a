// The SSE2 level's steps of the fixed-layout rows (layout_pairs.h): the AVX2 level's forms in
// 128-bit vectors, eight pixels a step.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/engine/kernel_levels.h"
#include "platform/d3dx/engine/layout_plans.h"
#include "platform/d3dx/engine/level_target.h"
#include "platform/d3dx/engine/packed_kernels.h"

ENUMFORMATS_LEVEL_BEGIN_SSE2
namespace kernels_sse2 {

// Eight 16-bit lanes, each pair (low, high).
inline __m128i Lanes16(const uint16_t (&v)[2]) {
    return _mm_set1_epi32(static_cast<int>(uint32_t{v[0]} | uint32_t{v[1]} << 16));
}

// The masks of a byte's two halves, once their lanes are packed into bytes: (low, high) pairs.
inline __m128i Lanes8(const uint16_t (&v)[2]) {
    return _mm_set1_epi16(static_cast<short>((v[0] & 0xFF) | (v[1] & 0xFF) << 8));
}

// 32-bit lanes below 2^16 into 16-bit lanes (SSE2 has only the signed pack of 32-bit lanes):
// each lane less 2^15 (or already a signed word, where `biased`), packed, its top bit flipped
// back where `flipped`, the constant or-ed in. Where the constant sets the top bit anyway, its or
// does the flip.
template <bool biased, bool flipped, uint32_t constant>
inline __m128i PackWords(__m128i a, __m128i b) {
    if constexpr (!biased) {
        const __m128i bias = _mm_set1_epi32(32768);
        a = _mm_sub_epi32(a, bias);
        b = _mm_sub_epi32(b, bias);
    }
    __m128i o = _mm_packs_epi32(a, b);
    const __m128i c = _mm_set1_epi16(static_cast<short>(constant));
    if constexpr ((constant & 0x8000u) != 0) return _mm_or_si128(o, c);
    if constexpr (!biased || flipped) o = _mm_xor_si128(o, _mm_set1_epi16(-32768));
    if constexpr (constant != 0) o = _mm_or_si128(o, c);
    return o;
}

// The narrowing of layout_plans.h, eight pixels a step.
template <class S, class T>
size_t NarrowSteps(const PackedPlan&, const uint8_t* __restrict in, uint8_t* __restrict out,
                   uint32_t width) {
    static constexpr NarrowPlan n = MakeNarrowPlan<S, T>(true, true);
    static_assert(n.valid, "every channel a byte of the source, narrowed by Narrow16");
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i add0 = Lanes16(n.add[0]), mul0 = Lanes16(n.mul[0]), mask0 = Lanes16(n.mask[0]);
    const __m128i add1 = Lanes16(n.add[1]), mul1 = Lanes16(n.mul[1]), mask1 = Lanes16(n.mask[1]);
    const __m128i weight0 = Lanes16(n.weight[0]), weight1 = Lanes16(n.weight[1]);
    const __m128i constant = _mm_set1_epi16(static_cast<short>(n.constant));
    const __m128i byteAdds = _mm_set1_epi32(static_cast<int>(n.byteAdds));
    // Each byte of four pixels narrowed in the 16-bit lanes of its half: q[0] the low bytes, q[1]
    // the high ones.
    auto four = [&](size_t at, __m128i(&q)[2]) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at * 4));
        if constexpr (n.saturating) {
            // One add for both bytes of each half (layout_plans.h).
            const __m128i t = _mm_adds_epu8(v, byteAdds);
            q[0] = _mm_and_si128(t, low);
            q[1] = _mm_srli_epi16(t, 8);
        } else {
            q[0] = _mm_and_si128(v, low);
            q[1] = _mm_srli_epi16(v, 8);
            if constexpr (n.adds[0]) q[0] = _mm_add_epi16(q[0], add0);
            if constexpr (n.adds[1]) q[1] = _mm_add_epi16(q[1], add1);
        }
        q[0] = _mm_mulhi_epu16(q[0], mul0);
        q[1] = _mm_mulhi_epu16(q[1], mul1);
    };
    // In bytes, each byte's lanes of eight pixels packed first, then masked: one mask of eight
    // pixels, not two of four (each lane is below 2^(bits + pre) <= 256, so the pack is exact).
    const __m128i packedMask0 = Lanes8(n.mask[0]), packedMask1 = Lanes8(n.mask[1]);
    auto step = [&](size_t x) {
        __m128i a[2], b[2];
        four(x, a);
        four(x + 4, b);
        __m128i o;
        if constexpr (n.bytes) {
            __m128i o0 = _mm_packus_epi16(a[0], b[0]), o1 = _mm_packus_epi16(a[1], b[1]);
            if constexpr (n.masks[0]) o0 = _mm_and_si128(o0, packedMask0);
            if constexpr (n.masks[1]) o1 = _mm_and_si128(o1, packedMask1);
            o = _mm_or_si128(o0, o1);
            if constexpr (n.constant != 0) o = _mm_or_si128(o, constant);
        } else {
            if constexpr (n.masks[0]) {
                a[0] = _mm_and_si128(a[0], mask0);
                b[0] = _mm_and_si128(b[0], mask0);
            }
            if constexpr (n.masks[1]) {
                a[1] = _mm_and_si128(a[1], mask1);
                b[1] = _mm_and_si128(b[1], mask1);
            }
            const __m128i wa =
                _mm_add_epi32(_mm_madd_epi16(a[0], weight0), _mm_madd_epi16(a[1], weight1));
            const __m128i wb =
                _mm_add_epi32(_mm_madd_epi16(b[0], weight0), _mm_madd_epi16(b[1], weight1));
            o = PackWords<n.biased, n.flipped, n.constant>(wa, wb);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 2), o);
    };
    // Two steps a turn: half the loop overhead, and two independent chains.
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        step(x);
        step(x + 8);
    }
    for (; x + 8 <= width; x += 8) step(x);
    return x;
}

// Whether a field of `bits` at `shift`, which its Widen16 form takes one below the top of the
// lane, reaches the top cleanly (from bit 0 by a shift, or already there): then pavgw does the last
// shift and the add (AverageConstant).
constexpr bool AverageTakesField(int bits, int shift, int move) {
    const int top = 16 - bits;
    return bits > 1 && shift + move == top - 1 && (shift == 0 || shift == top);
}

template <int C, class S, class T>
inline void WidenField16(__m128i v, __m128i (&o)[2]) {
    static constexpr WidenPlan w = MakeWidenPlan<S, T>();
    constexpr int tb = T::kBits[C], sb = S::kBits[C], ts = T::kShift[C];
    if constexpr (tb != 0 && sb == 1 && S::kShift[C] == 15) {
        // A 1-bit field at the top of the lane: its arithmetic shift is 0 or all ones, and
        // round(x * 255 / 1) is 0 or 255 (the target's byte of them). No multiply.
        v = _mm_and_si128(_mm_srai_epi16(v, 15),
                          _mm_set1_epi16(static_cast<short>(0xFF << ts % 16)));
        o[ts / 16] = _mm_or_si128(o[ts / 16], v);
    } else if constexpr (tb != 0 && sb != 0 && AverageTakesField(sb, S::kShift[C], w.shift[C])) {
        // The field put at the top of the lane with nothing below it (one shift from bit 0, or a
        // mask where it is at the top already), then pavgw with c: (x * 2^top + c + 1) >> 1 =
        // x * 2^(top - 1) + add, the place and the add of its Widen16 form in one instruction.
        constexpr int top = 16 - sb;
        if constexpr (S::kShift[C] == 0) {
            v = _mm_slli_epi16(v, top);
        } else {
            v = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(((1u << sb) - 1) << top)));
        }
        v = _mm_avg_epu16(v, _mm_set1_epi16(static_cast<short>(AverageConstant(w.add[C]))));
        v = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(w.mul[C])));
        if constexpr (ts % 16 != 0) v = _mm_slli_epi16(v, 8);
        o[ts / 16] = _mm_or_si128(o[ts / 16], v);
    } else if constexpr (tb != 0 && sb != 0) {
        if constexpr (w.shift[C] > 0) v = _mm_slli_epi16(v, w.shift[C]);
        if constexpr (w.shift[C] < 0) v = _mm_srli_epi16(v, -w.shift[C]);
        if constexpr (w.masks[C]) {
            v = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(w.mask[C])));
        }
        if constexpr (w.add[C] != 0) {
            v = _mm_add_epi16(v, _mm_set1_epi16(static_cast<short>(w.add[C])));
        }
        v = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(w.mul[C])));
        if constexpr (ts % 16 != 0) v = _mm_slli_epi16(v, 8);
        o[ts / 16] = _mm_or_si128(o[ts / 16], v);
    }
}

// The 16-bit mask of the nibbles that feed target bytes `first` and `first` + 2 (of the bytes
// set in `bytes`, a 32-bit word of whole bytes), at bits 0 and 8 of a lane.
constexpr uint16_t NibblePairMask(uint32_t bytes, int first) {
    return static_cast<uint16_t>(((bytes >> 8 * first & 0xFFu) != 0 ? 0x000Fu : 0u) |
                                 ((bytes >> 8 * (first + 2) & 0xFFu) != 0 ? 0x0F00u : 0u));
}

// The widening of layout_plans.h, eight pixels a step.
template <class S, class T>
size_t WidenSteps(const PackedPlan&, const uint8_t* __restrict in, uint8_t* __restrict out,
                  uint32_t width) {
    static constexpr WidenPlan w = MakeWidenPlan<S, T>();
    static_assert(w.valid, "every channel widened into a byte by Widen16");
    // The nibble kernel: target bytes 0 and 2 from source nibbles 0 and 2 (`low`), bytes 1 and 3
    // from nibbles 1 and 3 (`high`, the source shifted down by 4), each 16-bit lane holding two
    // nibbles at bits 0 and 8. n * 17 < 256, so one 16-bit multiply by 17 spreads both of a lane
    // (n into n | n << 4, round(n * 255 / 15)) with no carry between them. A nibble the target
    // lacks is masked away; an alpha the source lacks is the nibble 15 put in before the multiply.
    static constexpr uint16_t lowMask = NibblePairMask(w.keep, 0),
                              highMask = NibblePairMask(w.keep, 1);
    static constexpr uint16_t highFill = NibblePairMask(w.constant, 1);
    static_assert(!w.nibbles || NibblePairMask(w.constant, 0) == 0, "no constant in bytes 0, 2");
    const __m128i low16 = _mm_set1_epi16(static_cast<short>(lowMask));
    const __m128i high16 = _mm_set1_epi16(static_cast<short>(highMask));
    const __m128i fill = _mm_set1_epi16(static_cast<short>(highFill));
    // Kept opaque: the compiler would make the multiply a shift and an add (two ops on the
    // shift ports, where the multiply takes one on the otherwise idle multiply ports).
    __m128i seventeen = _mm_set1_epi16(17);
    __asm__("" : "+x"(seventeen));
    auto step = [&](size_t x) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 2));
        __m128i first, second;
        if constexpr (w.nibbles) {
            const __m128i low = _mm_mullo_epi16(_mm_and_si128(v, low16), seventeen);
            __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), high16);
            if constexpr (highFill != 0) high = _mm_or_si128(high, fill);
            high = _mm_mullo_epi16(high, seventeen);
            first = _mm_unpacklo_epi8(low, high);
            second = _mm_unpackhi_epi8(low, high);
        } else {
            // The constant's halves go in before the halves are interleaved: one or, not two.
            __m128i o[2] = {_mm_set1_epi16(static_cast<short>(w.constant & 0xFFFF)),
                            _mm_set1_epi16(static_cast<short>(w.constant >> 16))};
            WidenField16<0, S, T>(v, o);
            WidenField16<1, S, T>(v, o);
            WidenField16<2, S, T>(v, o);
            WidenField16<3, S, T>(v, o);
            first = _mm_unpacklo_epi16(o[0], o[1]);
            second = _mm_unpackhi_epi16(o[0], o[1]);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4 + 16), second);
    };
    // Two steps a turn: half the loop overhead, and two independent chains.
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        step(x);
        step(x + 8);
    }
    for (; x + 8 <= width; x += 8) step(x);
    return x;
}

// The steps of each pair, in the order of LayoutPairTable.
template <class S, class T>
struct LayoutStepsEntry {
    static constexpr PackedStepsFn Make() {
        if constexpr (S::kBytes == 4) {
            return NarrowSteps<S, T>;
        } else {
            return WidenSteps<S, T>;
        }
    }
};

}  // namespace kernels_sse2
ENUMFORMATS_LEVEL_END
