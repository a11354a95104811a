// The portable level's rows between bit-field formats other than the luminance and layout rows
// (portable_luma_rows.h, portable_layout_rows.h): plain C++ over the plan's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/pixel_words.h"

namespace kernels_portable {

// Whole 32-bit words of a row through op, sixteen (64 bytes) a step: sixteen plain 32-bit
// operations on the Pentium, four 16-byte vectors in the x86-64 build (its vectoriser makes
// them; a step of one vector is held up by its loop's own instructions). Returns the bytes done.
template <class Op>
size_t MaskWords(const uint8_t* __restrict in, uint8_t* __restrict out, size_t bytes, Op op) {
    const size_t words = bytes / 4;
    size_t w = 0;
    for (; w + 16 <= words; w += 16) {
        for (size_t k = 0; k < 16; ++k) Store<4>(out + (w + k) * 4, op(Load<4>(in + (w + k) * 4)));
    }
    for (; w < words; ++w) Store<4>(out + w * 4, op(Load<4>(in + w * 4)));
    return w * 4;
}

// (v & keep) | constant, with one operation a pixel where one does it: the bits the mask drops
// are all set (X8R8G8B8 into A8R8G8B8), or none is (A8R8G8B8 into X8R8G8B8).
template <int SB, int TB>
void MaskRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const uint32_t keep = p.keep, constant = p.constant;
    const uint32_t full = TB == 4 ? 0xFFFFFFFFu : (1u << (8 * TB)) - 1;
    const bool orOnly = (keep | constant) == full, andOnly = constant == 0;
    // Pixels of 1, 2 or 4 bytes either side: whole 32-bit words, keep and constant repeated
    // over them, then the pixels left one by one.
    if constexpr (SB == TB && TB != 3) {
        constexpr uint32_t repeat = TB == 1 ? 0x01010101u : TB == 2 ? 0x00010001u : 1u;
        const uint32_t keep32 = keep * repeat, constant32 = constant * repeat;
        const size_t bytes = size_t{width} * TB;
        const size_t done =
            orOnly ? MaskWords(in, out, bytes, [=](uint32_t v) { return v | constant32; })
            : andOnly
                ? MaskWords(in, out, bytes, [=](uint32_t v) { return v & keep32; })
                : MaskWords(in, out, bytes, [=](uint32_t v) { return (v & keep32) | constant32; });
        in += done;
        out += done;
        width -= static_cast<uint32_t>(done / TB);
    }
    if (orOnly) {
        for (size_t x = 0; x < width; ++x)
            Store<TB>(out + x * TB, Load<SB>(in + x * SB) | constant);
    } else if (andOnly) {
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
    // A whole byte into a 32-bit pixel (A8 into A8R8G8B8): one shift a pixel.
    if constexpr (SB == 1 && TB == 4 && Fields == 1) {
        if (f0.from == 0 && f0.mask == 255) {
            for (size_t x = 0; x < width; ++x)
                Store<4>(out + x * 4, constant | uint32_t{in[x]} << f0.to);
            return;
        }
    }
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
    for (size_t x = 0; x < width; ++x) {
        Store<TB>(out + x * TB, constant | ((Load<SB>(in + x * SB) >> from) & mask) * spread);
    }
}

// One whole byte of the source into a one-byte target (the alpha of A8R8G8B8 into A8, say):
// a strided copy, 64 pixels a step (the x86-64 build's vectoriser makes four steps of sixteen of
// them; its loop of one step of sixteen ran a sixth slower or not by where it fell in the code).
template <int SB>
void ByteRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const size_t at = p.active[0].from / 8;
    size_t x = 0;
    for (; x + 64 <= width; x += 64) {
        for (size_t k = 0; k < 64; ++k) out[x + k] = in[(x + k) * SB + at];
    }
    for (; x < width; ++x) out[x] = in[x * SB + at];
}

}  // namespace kernels_portable
