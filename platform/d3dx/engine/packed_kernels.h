// Integer row kernels between bit-field formats (RGB, alpha-only, luminance), each channel
// the exact round-to-nearest of the general path's rational value. A plan is built once
// per conversion from the two table rows; the kernel is picked by the pixel sizes.
#pragma once

#include <cstdint>

#include "platform/d3dx/engine/rgba.h"
#include "platform/d3dx/engine/unorm.h"
#include "platform/d3dx/format_table.h"

// One target field taken from one source field: ((v >> from & mask) * mul + add) >> shift,
// placed at `to`. An absent source field has mask 0 and adds nothing.
// The same in 16-bit lanes (Rescale16) when both channels have at most 8 bits.
struct FieldPlan {
    uint32_t from = 0, mask = 0, mul = 0, add = 0, shift = 0, to = 0;
    uint16_t mul16 = 0, add16 = 0;
    uint32_t shift16 = 0;
    bool fits16 = true;
    bool same = false;  // the same width either side: the field only moves
};

// A luminance target from an RGB source: round(M * sum(w_c q_c / N_c) / kLumaWhole) with the
// weights kLumaWeight, as floor((sum(weight_c q_c) + add) / divisor).
struct LumaPlan {
    uint32_t from[3] = {}, mask[3] = {};
    uint64_t weight[3] = {};
    uint64_t add = 0;
    Divider div;
    uint32_t to = 0;
    // The same divide for vectors of 16-bit lanes: floor((w + add) / divisor) for a weighted sum
    // w is (((w >> pre16) + add16) * mul16) >> shift16 with every such z = (w >> pre16) + add16
    // below 2^16 and shift16 >= 16, so it is a shift, an add, a high-half multiply and a shift
    // (fits16 when such a form exists).
    uint32_t pre16 = 0, add16 = 0, shift16 = 0;
    uint32_t mul16 = 0;
    bool fits16 = false;
    uint64_t divisor = 0, limit = 0;  // the exact divide it stands for, over sums up to limit
    // For 8-bit red, green and blue into an 8-bit luminance (sum = 2125 R + 7154 G + 721 B + 5000
    // over 10000): an estimate (sum of estimate_c q_c + estimateAdd) >> 8 that is within one of
    // the quotient for every colour, so the remainder sum - 10000 * estimate lies in
    // [-10000, 20000) and a 16-bit wrapping difference gives it exactly (bytes8 when set).
    uint16_t estimate[3] = {};
    uint16_t estimateAdd = 0;
    bool bytes8 = false;
    // 1 / divisor (1 + e) as a float, 2^-24 < e <= 3 * 2^-24, for the vector quotients of an even
    // divisor with add = divisor / 2: below 2^22, w * lumaInverse rounded to nearest twice (AVX2),
    // or once, fused (AVX-512), is floor((w + add) / divisor) (the proofs: docs/engine.md). 0
    // where the divisor has more than 32 bits.
    float lumaInverse = 0;
};

struct PackedPlan {
    int sourceBytes = 0, targetBytes = 0;
    uint32_t constant = 0;  // bits every target pixel has (an alpha the source lacks)
    FieldPlan field[4];     // r, g, b, a of the target; a luminance target's own in luma
    FieldPlan active[4];    // the fields the source fills, first
    int activeCount = 0;
    bool hasLuma = false;
    LumaPlan luma;
    bool maskOnly = false;  // every field kept in place: target = (source & keep) | constant
    uint32_t keep = 0;
    // The rows' r, g, b, a as they are, for the kernels of fixed layouts; byLayout when the
    // fields map channel to channel (no luminance either side).
    Channel source[4] = {}, target[4] = {};
    bool byLayout = false;
};

using PackedRowFn = void (*)(const PackedPlan&, const uint8_t*, uint8_t*, uint32_t);

// A one-byte source has 256 values: a big enough surface is converted faster by converting
// every value once (with the plan's kernel, so the table holds exactly its results) and
// looking each pixel up. table has 2^(8 * sourceBytes) entries of targetBytes each; sourceBytes
// is 1 or 2.
using LookupRowFn = void (*)(const uint8_t* table, const uint8_t* in, uint8_t* out, uint32_t width);
LookupRowFn ChooseLookupRow(int sourceBytes, int targetBytes);

// True for the bit-field formats the kernels serve: RGB, alpha and luminance of up to 8 bits
// a channel.
bool IsPackedKernelFormat(const FormatInfo& info);
PackedPlan MakePackedPlan(const FormatInfo& source, const FormatInfo& target);
// What the packed loops need of a plan (the kernel table in fast_paths.cpp asks these).
// TakesLumaWords: 32-bit words of 8-bit red, green, blue at bytes 2, 1, 0 into an 8-bit
// luminance at bit 0, alone or with the alpha byte or all ones above it. TakesLumaLanes: 32-bit
// words of byte-aligned 8-bit red, green and blue, weights s * kLumaWeight, halves rounding up
// and weighted sums below 2^22 (the AVX2 loops divide in single precision with lumaInverse,
// exactly below that); TakesLumaBytes and TakesLumaAlphaWords, the L8 and the A8L8 target of
// those.
bool TakesLumaWords(const PackedPlan& p);
bool TakesLumaBytes(const PackedPlan& p);
bool TakesLumaAlphaWords(const PackedPlan& p);
// Every field the source fills keeps its width, and there is no luminance to compute.
bool OnlyMoves(const PackedPlan& p);
