// The row kernels between bit-field formats, compiled once per instruction set
// (kernel_isa_begin.h): kernels_portable.cpp builds them for the build's own target,
// kernels_avx2.cpp for AVX2, where the luminance of 32-bit words has kernels of its own. Which
// loop serves a plan is decided by the table in fast_paths.cpp; PackedRow hands out the loop it
// names.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/d3dx/engine/isa_kernels.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/unorm.h"
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#include <immintrin.h>
#endif

#include "platform/d3dx/engine/kernel_isa_begin.h"

template <int Bytes>
uint32_t Load(const uint8_t* p) {
    if constexpr (Bytes == 1) {
        return p[0];
    } else if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (Bytes == 3) {
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    } else {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
void Store(uint8_t* p, uint32_t v) {
    if constexpr (Bytes == 1) {
        p[0] = static_cast<uint8_t>(v);
    } else if constexpr (Bytes == 2) {
        const auto w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 3) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    } else {
        std::memcpy(p, &v, 4);
    }
}

template <int SB, int TB>
void MaskRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const uint32_t keep = p.keep, constant = p.constant;
    const uint32_t full = TB == 4 ? 0xFFFFFFFFu : (1u << (8 * TB)) - 1;
    // One operation a pixel where one does it: the bits the mask drops are all set (X8R8G8B8
    // into A8R8G8B8), or none is (A8R8G8B8 into X8R8G8B8).
    if ((keep | constant) == full) {
        for (size_t x = 0; x < width; ++x)
            Store<TB>(out + x * TB, Load<SB>(in + x * SB) | constant);
    } else if (constant == 0) {
        for (size_t x = 0; x < width; ++x) Store<TB>(out + x * TB, Load<SB>(in + x * SB) & keep);
    } else {
        for (size_t x = 0; x < width; ++x)
            Store<TB>(out + x * TB, (Load<SB>(in + x * SB) & keep) | constant);
    }
}

template <int SB, int TB>
void FieldRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
              uint32_t width) {
    const FieldPlan f0 = p.field[0], f1 = p.field[1], f2 = p.field[2], f3 = p.field[3];
    const uint32_t constant = p.constant;
    auto one = [](const FieldPlan& f, uint32_t v) {
        return ((((v >> f.from) & f.mask) * f.mul + f.add) >> f.shift) << f.to;
    };
    for (size_t x = 0; x < width; ++x) {
        const uint32_t v = Load<SB>(in + x * SB);
        Store<TB>(out + x * TB, constant | one(f0, v) | one(f1, v) | one(f2, v) | one(f3, v));
    }
}

// Each field in 16-bit lanes (Rescale16): what SSE2 multiplies eight at a time.
// In is the lane type that holds a source pixel, Out a target pixel; 16-bit lanes where
// they do, so a vector holds as many pixels as it can.
template <class In, class Out>
inline Out Field16(const FieldPlan& f, In v) {
    const auto q = static_cast<uint16_t>((v >> f.from) & f.mask);
    const auto y = static_cast<uint16_t>(q * f.mul16 + f.add16);
    return static_cast<Out>(static_cast<Out>(y >> f.shift16) << f.to);
}

// Fields is the number of target fields the source fills (p.active holds them).
template <int SB, int TB, int Fields>
void FieldRow16(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                uint32_t width) {
    using In = std::conditional_t<(SB <= 2), uint16_t, uint32_t>;
    using Out = std::conditional_t<(TB <= 2), uint16_t, uint32_t>;
    const FieldPlan f0 = p.active[0], f1 = p.active[1], f2 = p.active[2], f3 = p.active[3];
    const auto constant = static_cast<Out>(p.constant);
    for (size_t x = 0; x < width; ++x) {
        const auto v = static_cast<In>(Load<SB>(in + x * SB));
        Out o = constant;
        if constexpr (Fields > 0) o |= Field16<In, Out>(f0, v);
        if constexpr (Fields > 1) o |= Field16<In, Out>(f1, v);
        if constexpr (Fields > 2) o |= Field16<In, Out>(f2, v);
        if constexpr (Fields > 3) o |= Field16<In, Out>(f3, v);
        Store<TB>(out + x * TB, o);
    }
}

// Every field keeps its width and only moves: shifts and masks, no multiply. The source is
// read in lanes as wide as the target's when that is wider (one widening, not one a field).
template <int SB, int TB, int Fields>
void MoveRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    using In = std::conditional_t<(SB <= 2 && TB <= 2), uint16_t, uint32_t>;
    using Out = std::conditional_t<(TB <= 2), uint16_t, uint32_t>;
    const FieldPlan f0 = p.active[0], f1 = p.active[1], f2 = p.active[2], f3 = p.active[3];
    const auto constant = static_cast<Out>(p.constant);
    auto move = [](const FieldPlan& f, In v) {
        return static_cast<Out>(static_cast<Out>((v >> f.from) & f.mask) << f.to);
    };
    for (size_t x = 0; x < width; ++x) {
        const auto v = static_cast<In>(Load<SB>(in + x * SB));
        Out o = constant;
        if constexpr (Fields > 0) o |= move(f0, v);
        if constexpr (Fields > 1) o |= move(f1, v);
        if constexpr (Fields > 2) o |= move(f2, v);
        if constexpr (Fields > 3) o |= move(f3, v);
        Store<TB>(out + x * TB, o);
    }
}

// Several fields that move the same source bits (a grey into red, green and blue): one
// multiply spreads them, the copies never overlapping (spread has a bit at each field's place).
template <int SB, int TB>
void SpreadRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
               uint32_t width) {
    const uint32_t from = p.active[0].from, mask = p.active[0].mask, constant = p.constant;
    uint32_t spread = 0;
    for (int i = 0; i < p.activeCount; ++i) spread |= 1u << p.active[i].to;
    size_t x = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    // A byte into whole bytes of 32-bit pixels (L8 into A8R8G8B8): eight pixels a step, each byte
    // widened to a 32-bit lane, copied by vpshufb to the bytes the spread has a bit at, the
    // constant or-ed in.
    if constexpr (SB == 1 && TB == 4) {
        bool bytes = from == 0 && mask == 255 && (spread & ~0x01010101u) == 0;
        for (int k = 0; k < 4; ++k) {
            bytes = bytes && !((spread >> (8 * k) & 1) != 0 && (constant >> (8 * k) & 0xFF) != 0);
        }
        if (bytes) {
            // Byte k of every pixel from byte 0 of its own lane (index 4i in its 128-bit half)
            // or zero (bit 7 set).
            uint32_t word = 0;
            for (int k = 0; k < 4; ++k)
                word |= ((spread >> (8 * k) & 1) != 0 ? 0u : 0x80u) << (8 * k);
            const __m256i pick = _mm256_add_epi8(
                _mm256_set1_epi32(static_cast<int>(word)),
                _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4,
                                 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
            const __m256i fixed = _mm256_set1_epi32(static_cast<int>(constant));
            auto eight = [&](size_t at) {
                const __m256i v = _mm256_cvtepu8_epi32(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at)));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at * 4),
                                    _mm256_or_si256(_mm256_shuffle_epi8(v, pick), fixed));
            };
            for (; x + 16 <= width; x += 16) {
                eight(x);
                eight(x + 8);
            }
            if (x + 8 <= width) {
                eight(x);
                x += 8;
            }
        }
    }
#endif
    for (; x < width; ++x) {
        Store<TB>(out + x * TB, constant | ((Load<SB>(in + x * SB) >> from) & mask) * spread);
    }
}

// One whole byte of the source into a one-byte target (the alpha of A8R8G8B8 into A8, say):
// a strided copy.
template <int SB>
void ByteRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const size_t at = p.active[0].from / 8;
    size_t x = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    // 32 pixels of 32 bits a step: the byte shifted down in each 32-bit lane, then narrowed twice
    // and the 64-bit quarters put back in order.
    if constexpr (SB == 4) {
        const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(8 * at));
        const __m256i byte = _mm256_set1_epi32(0xFF);
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        // The top byte needs no mask once shifted down.
        auto steps = [&](auto top) {
            auto lane = [&](size_t i) {
                const __m256i v = _mm256_srl_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * 4)), shift);
                return decltype(top)::value ? v : _mm256_and_si256(v, byte);
            };
            for (; x + 32 <= width; x += 32) {
                const __m256i low = _mm256_packus_epi32(lane(x), lane(x + 8));
                const __m256i high = _mm256_packus_epi32(lane(x + 16), lane(x + 24));
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(out + x),
                    _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order));
            }
        };
        if (at == 3) {
            steps(std::true_type{});
        } else {
            steps(std::false_type{});
        }
    }
#endif
    for (; x < width; ++x) out[x] = in[x * SB + at];
}

template <int SB, int TB, class Word>
void LumaRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const FieldPlan alpha = p.field[3];
    const uint32_t constant = p.constant;
    const LumaPlan& l = p.luma;
    const uint32_t s0 = l.from[0], s1 = l.from[1], s2 = l.from[2];
    const uint32_t m0 = l.mask[0], m1 = l.mask[1], m2 = l.mask[2];
    const auto w0 = static_cast<Word>(l.weight[0]), w1 = static_cast<Word>(l.weight[1]),
               w2 = static_cast<Word>(l.weight[2]), add = static_cast<Word>(l.add),
               mul = static_cast<Word>(l.div.mul);
    const uint32_t pre = l.div.pre, shift = l.div.shift, to = l.to;
    for (size_t x = 0; x < width; ++x) {
        const uint32_t v = Load<SB>(in + x * SB);
        const Word sum =
            w0 * ((v >> s0) & m0) + w1 * ((v >> s1) & m1) + w2 * ((v >> s2) & m2) + add;
        const auto lum = static_cast<uint32_t>(((sum >> pre) * mul) >> shift);
        const uint32_t a =
            ((((v >> alpha.from) & alpha.mask) * alpha.mul + alpha.add) >> alpha.shift) << alpha.to;
        Store<TB>(out + x * TB, constant | a | lum << to);
    }
}

// Luminance from 32-bit words with 8-bit red, green and blue in bytes 2, 1 and 0 into an 8-bit
// luminance (and, for a two-byte target, the alpha byte or all ones above it), all in 16-bit
// lanes: the plan's estimate (within one of the quotient), then the exact remainder
// sum - divisor * estimate as a wrapping 16-bit difference, which moves the estimate by one where
// it falls outside [0, divisor). The weights are read from the plan, so they stay multiplies.
// For the plans TakesLumaWords accepts.
template <int TB>
void LumaWordsRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                  uint32_t width) {
    const LumaPlan& l = p.luma;
    const auto wr = static_cast<uint16_t>(l.weight[0]), wg = static_cast<uint16_t>(l.weight[1]),
               wb = static_cast<uint16_t>(l.weight[2]), add = static_cast<uint16_t>(l.add),
               div = static_cast<uint16_t>(l.divisor);
    const uint16_t er = l.estimate[0], eg = l.estimate[1], eb = l.estimate[2], eadd = l.estimateAdd;
    const auto alpha = static_cast<uint16_t>(p.field[3].mask != 0 ? 0xFF00u : 0u);
    const auto constant = static_cast<uint16_t>(p.constant);
    for (size_t x = 0; x < width; ++x) {
        uint16_t lo, hi;
        std::memcpy(&lo, in + 4 * x, 2);
        std::memcpy(&hi, in + 4 * x + 2, 2);
        const auto b = static_cast<uint16_t>(lo & 255), g = static_cast<uint16_t>(lo >> 8),
                   r = static_cast<uint16_t>(hi & 255);
        const auto guess =
            static_cast<uint16_t>(static_cast<uint16_t>(er * r + eg * g + eb * b + eadd) >> 8);
        const auto rem = static_cast<int16_t>(
            static_cast<uint16_t>(wr * r + wg * g + wb * b + add - div * guess));
        const auto lum =
            static_cast<uint16_t>(guess + (rem >= static_cast<int16_t>(div)) - (rem < 0));
        if constexpr (TB == 1) {
            out[x] = static_cast<uint8_t>(lum);
        } else {
            const auto o = static_cast<uint16_t>((hi & alpha) | constant | lum);
            std::memcpy(out + 2 * x, &o, 2);
        }
    }
}

// Kernels for fixed layouts: the widths and shifts of a table row's r, g, b, a as template
// parameters, so every shift, mask and rescale is a constant. Each field lies within one
// 16-bit half of its pixel: the work is done in 16-bit lanes, the halves read and written as
// 16-bit words.
template <int Bytes, int RB, int RS, int GB, int GS, int BB, int BS, int AB, int AS>
struct Layout {
    static constexpr int kBytes = Bytes;
    static constexpr int kBits[4] = {RB, GB, BB, AB};
    static constexpr int kShift[4] = {RS, GS, BS, AS};
    static_assert(RS / 16 == (RS + RB - 1) / 16 && GS / 16 == (GS + GB - 1) / 16 &&
                      BS / 16 == (BS + BB - 1) / 16 && AS / 16 == (AS + AB - 1) / 16,
                  "a field within one 16-bit half");
};

// Target channel C from the source's halves into the target's: the source field rescaled
// (Rescale16, found at compile time), an alpha the source lacks all ones, a colour it lacks 0.
template <int C, class S, class T>
inline void LayoutField(const uint16_t (&in)[2], uint16_t (&out)[2]) {
    constexpr int sb = S::kBits[C], tb = T::kBits[C], ss = S::kShift[C], ts = T::kShift[C];
    if constexpr (tb != 0 && sb == 0 && C == 3) {
        out[ts / 16] = static_cast<uint16_t>(out[ts / 16] | ((1u << tb) - 1) << (ts % 16));
    } else if constexpr (tb != 0 && sb != 0) {
        constexpr Rescale16 r = MakeRescale16(sb, tb);
        static_assert(r.valid, "every pair of widths up to 8 bits has a 16-bit rescale");
        auto v = static_cast<uint16_t>((in[ss / 16] >> (ss % 16)) & ((1u << sb) - 1));
        if constexpr (sb != tb)
            v = static_cast<uint16_t>(static_cast<uint16_t>(v * r.mul + r.add) >> r.shift);
        out[ts / 16] = static_cast<uint16_t>(out[ts / 16] | v << (ts % 16));
    }
}

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// A vector of sixteen lanes of v whose value the compiler does not see: it keeps a multiply by it
// one vpmullw instead of spelling it as shifts, subtractions and additions (four instructions).
inline __m256i Opaque16(uint16_t v) {
    __m256i m = _mm256_set1_epi16(static_cast<short>(v));
    __asm__("" : "+x"(m));
    return m;
}

// LayoutField for sixteen pixels at once: each half of the source (h[0] the low 16 bits of every
// pixel, h[1] the high) and of the target (o[0], o[1]) as sixteen 16-bit lanes, the same
// multiply, add and shift per lane.
template <int C, class S, class T>
inline void LayoutField16(const __m256i (&h)[2], __m256i (&o)[2]) {
    constexpr int sb = S::kBits[C], tb = T::kBits[C], ss = S::kShift[C], ts = T::kShift[C];
    if constexpr (tb != 0 && sb == 0 && C == 3) {
        o[ts / 16] = _mm256_or_si256(
            o[ts / 16], _mm256_set1_epi16(static_cast<short>(((1u << tb) - 1) << (ts % 16))));
    } else if constexpr (tb != 0 && sb != 0) {
        constexpr Rescale16 r = MakeRescale16(sb, tb);
        __m256i v = h[ss / 16];
        if constexpr (ss % 16 != 0) v = _mm256_srli_epi16(v, ss % 16);
        if constexpr (ss % 16 + sb != 16) {
            v = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>((1u << sb) - 1)));
        }
        if constexpr (sb != tb) {
            v = _mm256_mullo_epi16(v, Opaque16(r.mul));
            if constexpr (r.add != 0) {
                v = _mm256_add_epi16(v, _mm256_set1_epi16(static_cast<short>(r.add)));
            }
            v = _mm256_srli_epi16(v, static_cast<int>(r.shift));
        }
        if constexpr (ts % 16 != 0) v = _mm256_slli_epi16(v, ts % 16);
        o[ts / 16] = _mm256_or_si256(o[ts / 16], v);
    }
}

// Sixteen pixels a step between a 32-bit and a 16-bit layout, in 16-bit lanes; returns the
// pixels done (the rest are LayoutRow's one by one).
template <class S, class T>
size_t LayoutSteps(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t width) {
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i h[2], o[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
        if constexpr (S::kBytes == 4) {
            const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4));
            const __m256i v1 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4 + 32));
            const __m256i low = _mm256_set1_epi32(0xFFFF);
            // Per 128-bit lane pixels 0-3 and 8-11, then 4-7 and 12-15.
            h[0] = _mm256_packus_epi32(_mm256_and_si256(v0, low), _mm256_and_si256(v1, low));
            h[1] = _mm256_packus_epi32(_mm256_srli_epi32(v0, 16), _mm256_srli_epi32(v1, 16));
        } else {
            h[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 2));
            h[1] = _mm256_setzero_si256();
        }
        LayoutField16<0, S, T>(h, o);
        LayoutField16<1, S, T>(h, o);
        LayoutField16<2, S, T>(h, o);
        LayoutField16<3, S, T>(h, o);
        if constexpr (T::kBytes == 2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 2),
                                _mm256_permute4x64_epi64(o[0], 0xD8));
        } else {
            // Per 128-bit lane pixels 0-3 and 8-11 (low), then 4-7 and 12-15 (high).
            const __m256i low = _mm256_unpacklo_epi16(o[0], o[1]);
            const __m256i high = _mm256_unpackhi_epi16(o[0], o[1]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4),
                                _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4 + 32),
                                _mm256_permute2x128_si256(low, high, 0x31));
        }
    }
    return x;
}
#endif

template <class S, class T>
void LayoutRow(const PackedPlan&, const uint8_t* __restrict in, uint8_t* __restrict out,
               uint32_t width) {
    constexpr int SB = S::kBytes, TB = T::kBytes;
    size_t first = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    if constexpr (SB != TB) first = LayoutSteps<S, T>(in, out, width);
#endif
    for (size_t x = first; x < width; ++x) {
        uint16_t h[2] = {0, 0}, o[2] = {0, 0};
        std::memcpy(&h[0], in + x * SB, 2);
        if constexpr (SB == 4) std::memcpy(&h[1], in + x * SB + 2, 2);
        LayoutField<0, S, T>(h, o);
        LayoutField<1, S, T>(h, o);
        LayoutField<2, S, T>(h, o);
        LayoutField<3, S, T>(h, o);
        std::memcpy(out + x * TB, &o[0], 2);
        if constexpr (TB == 4) std::memcpy(out + x * TB + 2, &o[1], 2);
    }
}

// The layouts with kernels of their own (A8R8G8B8, X8R8G8B8 and the 16-bit RGB rows of the
// format table; a test checks each is a table row's), and the pairs they serve: each 32-bit
// one with each 16-bit one, both ways.
using LayoutA8R8G8B8 = Layout<4, 8, 16, 8, 8, 8, 0, 8, 24>;
using LayoutX8R8G8B8 = Layout<4, 8, 16, 8, 8, 8, 0, 0, 0>;
using LayoutR5G6B5 = Layout<2, 5, 11, 6, 5, 5, 0, 0, 0>;
using LayoutA1R5G5B5 = Layout<2, 5, 10, 5, 5, 5, 0, 1, 15>;
using LayoutX1R5G5B5 = Layout<2, 5, 10, 5, 5, 5, 0, 0, 0>;
using LayoutA4R4G4B4 = Layout<2, 4, 8, 4, 4, 4, 0, 4, 12>;
using LayoutX4R4G4B4 = Layout<2, 4, 8, 4, 4, 4, 0, 0, 0>;

struct LayoutKernel {
    int sourceBytes, targetBytes;
    Channel source[4], target[4];
    PackedRowFn row;
};

template <class L>
constexpr Channel LayoutChannel(int c) {
    return Channel{static_cast<uint8_t>(L::kBits[c]),
                   static_cast<uint8_t>(L::kBits[c] != 0 ? L::kShift[c] : 0)};
}

template <class S, class T>
constexpr LayoutKernel LayoutEntry() {
    return LayoutKernel{
        S::kBytes,
        T::kBytes,
        {LayoutChannel<S>(0), LayoutChannel<S>(1), LayoutChannel<S>(2), LayoutChannel<S>(3)},
        {LayoutChannel<T>(0), LayoutChannel<T>(1), LayoutChannel<T>(2), LayoutChannel<T>(3)},
        LayoutRow<S, T>};
}

template <class Wide, class... Narrow>
constexpr std::array<LayoutKernel, 2 * sizeof...(Narrow)> BothWays() {
    return {LayoutEntry<Wide, Narrow>()..., LayoutEntry<Narrow, Wide>()...};
}

inline const LayoutKernel* FindLayoutKernel(const PackedPlan& p,
                                            std::vector<LayoutPair>* all = nullptr) {
    static constexpr auto kArgb = BothWays<LayoutA8R8G8B8, LayoutR5G6B5, LayoutA1R5G5B5,
                                           LayoutX1R5G5B5, LayoutA4R4G4B4, LayoutX4R4G4B4>();
    static constexpr auto kXrgb = BothWays<LayoutX8R8G8B8, LayoutR5G6B5, LayoutA1R5G5B5,
                                           LayoutX1R5G5B5, LayoutA4R4G4B4, LayoutX4R4G4B4>();
    if (all != nullptr) {
        for (const auto* list : {&kArgb, &kXrgb}) {
            for (const LayoutKernel& k : *list) {
                LayoutPair pair;
                pair.sourceBytes = k.sourceBytes;
                pair.targetBytes = k.targetBytes;
                std::copy(k.source, k.source + 4, pair.source);
                std::copy(k.target, k.target + 4, pair.target);
                all->push_back(pair);
            }
        }
        return nullptr;
    }
    if (!p.byLayout) return nullptr;
    auto same = [](const Channel(&a)[4], const Channel(&b)[4]) {
        for (int i = 0; i < 4; ++i) {
            if (a[i].bits != b[i].bits || (a[i].bits != 0 && a[i].shift != b[i].shift))
                return false;
        }
        return true;
    };
    for (const auto* list : {&kArgb, &kXrgb}) {
        for (const LayoutKernel& k : *list) {
            if (k.sourceBytes == p.sourceBytes && k.targetBytes == p.targetBytes &&
                same(k.source, p.source) && same(k.target, p.target)) {
                return &k;
            }
        }
    }
    return nullptr;
}

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// Luminance from 32-bit pixels of byte-aligned 8-bit channels in AVX2, for the plans
// TakesLumaLanes accepts: the weighted sum w + add as two vpmaddwd, one over the even bytes of
// each pixel (masked), one over the odd bytes (shifted down), with a weight for each byte (0 for
// the byte that is no colour); then the exact quotient floor((w + add) / divisor) in single
// precision as trunc((w + add + 0.5) * (1 / divisor)). That is exact: the integer w + add + 0.5
// is below 2^22 and so a float, the two roundings move the product by less than
// (w + add + 0.5) / divisor * 2^-23 < 0.5 / divisor, and the product lies at least
// 0.5 / divisor from every integer.
struct LumaLanes {
    explicit LumaLanes(const LumaPlan& l) {
        uint32_t byteWeight[4] = {0, 0, 0, 0};
        for (int c = 0; c < 3; ++c) byteWeight[l.from[c] / 8] = static_cast<uint32_t>(l.weight[c]);
        even = _mm256_set1_epi32(static_cast<int>(byteWeight[0] | byteWeight[2] << 16));
        odd = _mm256_set1_epi32(static_cast<int>(byteWeight[1] | byteWeight[3] << 16));
        bias = _mm256_set1_ps(static_cast<float>(l.add) + 0.5f);
        inverse = _mm256_set1_ps(1.0f / static_cast<float>(l.divisor));
    }
    // Eight quotients in 32-bit lanes.
    __m256i Quotients8(__m256i v) const {
        const __m256i w = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x00FF00FF)), even),
            _mm256_madd_epi16(_mm256_srli_epi16(v, 8), odd));
        return _mm256_cvttps_epi32(
            _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(w), bias), inverse));
    }
    // Sixteen quotients in 16-bit lanes (of the eight pixels of v0, then the eight of v1): per
    // 128-bit lane pixels 0-3 and 8-11, then 4-7 and 12-15.
    __m256i Quotients(__m256i v0, __m256i v1) const {
        return _mm256_packus_epi32(Quotients8(v0), Quotients8(v1));
    }
    __m256i Quotients(const uint8_t* at) const {
        return Quotients(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)));
    }
    __m256i even, odd;
    __m256 bias, inverse;
};

// A row shorter than a vector step: the plan's divide in 32 or 64 bits, one pixel at a time.
template <int TB>
void LumaTail(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
              uint32_t width) {
    if (p.luma.div.fits32) {
        LumaRow<4, TB, uint32_t>(p, in, out, width);
    } else {
        LumaRow<4, TB, uint64_t>(p, in, out, width);
    }
}

// 32 pixels a step. A row that is not a whole number of steps ends with a step that overlaps the
// one before; a row shorter than a step is LumaRow's.
void LumaBytesRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                  uint32_t width) {
    const LumaLanes lanes(p.luma);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto step32 = [&](size_t x) {
        const __m256i bytes =
            _mm256_packus_epi16(lanes.Quotients(in + x * 4), lanes.Quotients(in + x * 4 + 64));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permutevar8x32_epi32(bytes, order));
    };
    auto step16 = [&](size_t x) {
        const __m256i q = lanes.Quotients(in + x * 4);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(q, q), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
    };
    if (width >= 32) {
        size_t x = 0;
        for (; x + 32 <= width; x += 32) step32(x);
        if (x < width) step32(width - 32);
    } else if (width >= 16) {
        step16(0);
        if (width > 16) step16(width - 16);
    } else {
        LumaTail<1>(p, in, out, width);
    }
}

// Sixteen pixels a step: the quotients, with the top halves of the source words (alpha and red)
// packed alike and masked to the alpha byte, or the constant. A row ends as LumaBytesRow's do.
void LumaAlphaWordsRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                       uint32_t width) {
    const LumaLanes lanes(p.luma);
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(p.field[3].mask != 0 ? 0xFF00 : 0));
    const __m256i constant = _mm256_set1_epi16(static_cast<short>(p.constant));
    auto step16 = [&](size_t x) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4 + 32));
        const __m256i high =
            _mm256_packus_epi32(_mm256_srli_epi32(v0, 16), _mm256_srli_epi32(v1, 16));
        const __m256i words = _mm256_or_si256(
            _mm256_or_si256(lanes.Quotients(v0, v1), _mm256_and_si256(high, alpha)), constant);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 2),
                            _mm256_permute4x64_epi64(words, 0xD8));
    };
    if (width >= 16) {
        size_t x = 0;
        for (; x + 16 <= width; x += 16) step16(x);
        if (x < width) step16(width - 16);
    } else {
        LumaTail<2>(p, in, out, width);
    }
}
#endif

template <int SB, int TB, template <int, int, int> class Row>
PackedRowFn ByFields(const PackedPlan& p) {
    switch (p.activeCount) {
        case 0:
            return Row<SB, TB, 0>::kFn;
        case 1:
            return Row<SB, TB, 1>::kFn;
        case 2:
            return Row<SB, TB, 2>::kFn;
        case 3:
            return Row<SB, TB, 3>::kFn;
        default:
            return Row<SB, TB, 4>::kFn;
    }
}

template <int SB, int TB, int Fields>
struct MoveFn {
    static constexpr PackedRowFn kFn = MoveRow<SB, TB, Fields>;
};
template <int SB, int TB, int Fields>
struct Field16Fn {
    static constexpr PackedRowFn kFn = FieldRow16<SB, TB, Fields>;
};

// The loop of `kernel` for the plan's pixel sizes; null where this instruction set has no such
// loop for them (the table never names one).
template <int SB, int TB>
PackedRowFn RowFor(PackedKernel kernel, const PackedPlan& p) {
    switch (kernel) {
        case PackedKernel::Mask:
            return MaskRow<SB, TB>;
        case PackedKernel::LumaBytes:  // the AVX2 copy's own loops
        case PackedKernel::LumaAlphaWords:
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
            if constexpr (SB == 4 && TB == 1) {
                if (kernel == PackedKernel::LumaBytes) return LumaBytesRow;
            }
            if constexpr (SB == 4 && TB == 2) {
                if (kernel == PackedKernel::LumaAlphaWords) return LumaAlphaWordsRow;
            }
#endif
            return nullptr;
        case PackedKernel::LumaWords:
            if constexpr (SB == 4 && TB <= 2) return LumaWordsRow<TB>;
            return nullptr;
        case PackedKernel::Layout: {
            const LayoutKernel* k = FindLayoutKernel(p);
            return k != nullptr ? k->row : nullptr;
        }
        case PackedKernel::Byte:
            if constexpr (TB == 1) return ByteRow<SB>;
            return nullptr;
        case PackedKernel::Spread:
            return SpreadRow<SB, TB>;
        case PackedKernel::Move:
            return ByFields<SB, TB, MoveFn>(p);
        case PackedKernel::Field16:
            return ByFields<SB, TB, Field16Fn>(p);
        case PackedKernel::Field:
            return FieldRow<SB, TB>;
        case PackedKernel::Luma:
            return p.luma.div.fits32 ? LumaRow<SB, TB, uint32_t> : LumaRow<SB, TB, uint64_t>;
    }
    return nullptr;
}

template <int SB>
PackedRowFn RowForTarget(PackedKernel kernel, const PackedPlan& p) {
    switch (p.targetBytes) {
        case 1:
            return RowFor<SB, 1>(kernel, p);
        case 2:
            return RowFor<SB, 2>(kernel, p);
        case 3:
            return RowFor<SB, 3>(kernel, p);
        default:
            return RowFor<SB, 4>(kernel, p);
    }
}

bool HasLayoutKernel(const PackedPlan& plan) { return FindLayoutKernel(plan) != nullptr; }

void LayoutKernelPairs(std::vector<LayoutPair>& all) { FindLayoutKernel(PackedPlan{}, &all); }

PackedRowFn PackedRow(PackedKernel kernel, const PackedPlan& plan) {
    switch (plan.sourceBytes) {
        case 1:
            return RowForTarget<1>(kernel, plan);
        case 2:
            return RowForTarget<2>(kernel, plan);
        case 3:
            return RowForTarget<3>(kernel, plan);
        default:
            return RowForTarget<4>(kernel, plan);
    }
}

#include "platform/d3dx/engine/kernel_isa_end.h"
