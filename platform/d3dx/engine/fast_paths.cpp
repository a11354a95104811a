// Which kernel serves which conversion, in one table, and the loops over rows that run them. A
// kernel's parameters (plans) come from the two table rows, once per conversion.
#include "platform/d3dx/engine/fast_paths.h"

#include <algorithm>
#include <vector>

#include "platform/d3dx/engine/dxt.h"
#include "platform/d3dx/engine/engine_testing.h"
#include "platform/d3dx/engine/isa_kernels.h"
#include "platform/d3dx/engine/yuv_kernels.h"

namespace {

enum class Family { Packed, DxtToPacked, WordsToDxt, WordsToYuv, YuvToWords };

// What a row of the table decides on beyond the pair: the packed plan (of the pair, or of
// A8R8G8B8 into the target for DXT sources), the target's pixels and the instruction set that
// will run.
struct Candidate {
    PackedPlan plan;
    uint64_t pixels;
    KernelIsa isa;
};

struct KernelRow {
    const char* name;
    Family family;
    PackedKernel loop;  // the packed loop (packed rows)
    bool (*takes)(const Candidate& c);
};

bool PackedPair(const FormatInfo& s, const FormatInfo& t) {
    return IsPackedKernelFormat(s) && IsPackedKernelFormat(t);
}

bool Serves(Family family, const FormatInfo& s, const FormatInfo& t) {
    switch (family) {
        case Family::Packed:
            return PackedPair(s, t);
        case Family::DxtToPacked:
            return s.kind == FormatKind::Dxt && IsPackedKernelFormat(t);
        case Family::WordsToDxt:
            return IsArgbWordFormat(s) && t.kind == FormatKind::Dxt;
        case Family::WordsToYuv:
            return IsArgbWordFormat(s) && t.kind == FormatKind::Yuv;
        case Family::YuvToWords:
            return s.kind == FormatKind::Yuv && IsArgbWordFormat(t);
    }
    return false;
}

const char* FamilyName(Family family) {
    switch (family) {
        case Family::Packed:
            return "packed";
        case Family::DxtToPacked:
            return "dxt_to_packed";
        case Family::WordsToDxt:
            return "words_to_dxt";
        case Family::WordsToYuv:
            return "words_to_yuv";
        case Family::YuvToWords:
            return "yuv_to_words";
    }
    return nullptr;
}

bool Always(const Candidate&) { return true; }
bool Avx2(const Candidate& c) { return c.isa == KernelIsa::Avx2; }

// A table of the 256 values of a one-byte source pays when the surface has several times as many
// pixels (for two-byte sources the table outgrows the first-level cache and looking up is no
// faster than the kernel); fields that only move, or a mask, are faster than a lookup.
bool TakesLookup(const Candidate& c) {
    const PackedPlan& p = c.plan;
    return p.sourceBytes == 1 && !p.maskOnly && !OnlyMoves(p) && c.pixels >= uint64_t{8} * 256;
}
bool TakesMask(const Candidate& c) { return c.plan.maskOnly; }
bool TakesLumaBytesAvx2(const Candidate& c) { return Avx2(c) && TakesLumaBytes(c.plan); }
bool TakesLumaAlphaWordsAvx2(const Candidate& c) { return Avx2(c) && TakesLumaAlphaWords(c.plan); }
bool TakesLumaWordsRow(const Candidate& c) { return TakesLumaWords(c.plan); }
bool TakesLayout(const Candidate& c) { return kernels_portable::HasLayoutKernel(c.plan); }
bool TakesByte(const Candidate& c) {
    const PackedPlan& p = c.plan;
    const FieldPlan& f = p.active[0];
    return OnlyMoves(p) && p.targetBytes == 1 && p.activeCount == 1 && p.constant == 0 &&
           f.mask == 255 && f.from % 8 == 0 && f.to == 0;
}
bool TakesSpread(const Candidate& c) {
    const PackedPlan& p = c.plan;
    bool spread = OnlyMoves(p) && p.activeCount > 1;
    for (int i = 1; i < p.activeCount; ++i) {
        spread =
            spread && p.active[i].from == p.active[0].from && p.active[i].mask == p.active[0].mask;
    }
    return spread;
}
bool TakesMove(const Candidate& c) { return OnlyMoves(c.plan); }
bool TakesField16(const Candidate& c) {
    bool fits16 = !c.plan.hasLuma;
    for (int i = 0; i < c.plan.activeCount; ++i) fits16 = fits16 && c.plan.active[i].fits16;
    return fits16;
}
bool TakesField(const Candidate& c) { return !c.plan.hasLuma; }
bool TakesLuma(const Candidate& c) { return c.plan.hasLuma; }

// clang-format off
// Every kernel, first match wins: a row serves a conversion when its family serves the pair and
// `takes` accepts it. Every conversion no row serves takes the general path, as do the linear
// filter and a change of width. "packed_lookup" converts the 256 values of a one-byte source
// with the first packed row after it that takes the plan and looks the pixels up;
// "dxt_to_packed" decodes blocks into A8R8G8B8 words and packs them with the first packed row
// that takes A8R8G8B8 into the target.
constexpr KernelRow kKernels[] = {
//   name                           family               packed loop                   takes
    {"dxt_to_packed",               Family::DxtToPacked, PackedKernel::Mask,           Always},
    {"words_to_dxt",                Family::WordsToDxt,  PackedKernel::Mask,           Always},
    {"words_to_yuv",                Family::WordsToYuv,  PackedKernel::Mask,           Always},
    {"yuv_to_words",                Family::YuvToWords,  PackedKernel::Mask,           Always},
    {"packed_lookup",               Family::Packed,      PackedKernel::Mask,           TakesLookup},
    {"packed_mask",                 Family::Packed,      PackedKernel::Mask,           TakesMask},
    {"packed_luma_bytes_avx2",      Family::Packed,      PackedKernel::LumaBytes,      TakesLumaBytesAvx2},
    {"packed_luma_alpha_words_avx2",Family::Packed,      PackedKernel::LumaAlphaWords, TakesLumaAlphaWordsAvx2},
    {"packed_luma_words",           Family::Packed,      PackedKernel::LumaWords,      TakesLumaWordsRow},
    {"packed_layout",               Family::Packed,      PackedKernel::Layout,         TakesLayout},
    {"packed_byte",                 Family::Packed,      PackedKernel::Byte,           TakesByte},
    {"packed_spread",               Family::Packed,      PackedKernel::Spread,         TakesSpread},
    {"packed_move",                 Family::Packed,      PackedKernel::Move,           TakesMove},
    {"packed_field16",              Family::Packed,      PackedKernel::Field16,        TakesField16},
    {"packed_field",                Family::Packed,      PackedKernel::Field,          TakesField},
    {"packed_luma",                 Family::Packed,      PackedKernel::Luma,           TakesLuma},
};
// clang-format on
constexpr size_t kLookupRow = 4;

// The instruction set whose copy runs: AVX2 only where it is compiled.
KernelIsa Effective(KernelIsa isa) {
#ifdef ENUMFORMATS_KERNELS_AVX2
    return isa;
#else
    (void)isa;
    return KernelIsa::Portable;
#endif
}

// The first row from `first` on that serves the candidate, or null.
const KernelRow* Pick(const Candidate& c, size_t first, Family family) {
    for (size_t i = first; i < std::size(kKernels); ++i) {
        const KernelRow& row = kKernels[i];
        if (row.family == family && row.takes(c)) return &row;
    }
    return nullptr;
}

PackedRowFn LoopOf(const KernelRow& row, const PackedPlan& plan, KernelIsa isa) {
#ifdef ENUMFORMATS_KERNELS_AVX2
    if (isa == KernelIsa::Avx2) return kernels_avx2::PackedRow(row.loop, plan);
#endif
    (void)isa;
    return kernels_portable::PackedRow(row.loop, plan);
}

const uint8_t* RowOf(const SurfaceView& view, uint32_t y) {
    return static_cast<const uint8_t*>(view.bits) + static_cast<ptrdiff_t>(y) * view.pitch;
}
uint8_t* RowOf(const SurfaceView& view, uint32_t y, int) {
    return static_cast<uint8_t*>(view.bits) + static_cast<ptrdiff_t>(y) * view.pitch;
}

// Converts every value of a one-byte source once with `row` and looks each pixel up.
void RunLookup(const SurfaceView& source, const SurfaceView& target, const PackedPlan& plan,
               PackedRowFn row, const uint32_t* sourceRow) {
    const uint32_t values = 256;
    std::vector<uint8_t> all(values);
    for (uint32_t v = 0; v < values; ++v) all[v] = static_cast<uint8_t>(v);
    std::vector<uint8_t> table(size_t{values} * plan.targetBytes);
    row(plan, all.data(), table.data(), values);
    const LookupRowFn lookup = ChooseLookupRow(plan.sourceBytes, plan.targetBytes);
    for (uint32_t y = 0; y < target.height; ++y) {
        lookup(table.data(), RowOf(source, sourceRow[y]), RowOf(target, y, 0), target.width);
    }
}

void RunPacked(const SurfaceView& source, const SurfaceView& target, const PackedPlan& plan,
               PackedRowFn row, const uint32_t* sourceRow) {
    for (uint32_t y = 0; y < target.height; ++y) {
        row(plan, RowOf(source, sourceRow[y]), RowOf(target, y, 0), target.width);
    }
}

// Into an A8R8G8B8 surface of the same height the blocks decode in place.
bool DecodesInPlace(const SurfaceView& source, const SurfaceView& target,
                    const FormatInfo& targetInfo) {
    return targetInfo.format == D3DX_SF_A8R8G8B8 && source.height == target.height;
}

// Decodes each band of blocks once into 8-bit A8R8G8B8 words (the general path's values
// exactly: every DXT channel is k/255 or k/15), then packs from those with `row`.
void RunDxt(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
            const FormatInfo& targetInfo, const PackedPlan& plan, PackedRowFn row,
            const uint32_t* sourceRow, KernelIsa isa) {
    const uint32_t width = source.width;
    if (row == nullptr) {  // DecodesInPlace
        (void)targetInfo;
        for (uint32_t y = 0; y < target.height; y += 4) {
            DecodeDxtRow8(sourceInfo, RowOf(source, y / 4), width, RowOf(target, y, 0),
                          target.pitch, std::min(4u, target.height - y), isa);
        }
        return;
    }
    std::vector<uint32_t> band(size_t{4} * width);
    int64_t decoded = -1;
    for (uint32_t y = 0; y < target.height; ++y) {
        const uint32_t b = sourceRow[y] / 4;
        if (b != decoded) {
            DecodeDxtRow8(sourceInfo, RowOf(source, b), width,
                          reinterpret_cast<uint8_t*>(band.data()), ptrdiff_t{4} * width, 4, isa);
            decoded = b;
        }
        const auto* words =
            reinterpret_cast<const uint8_t*>(band.data() + (sourceRow[y] % 4) * width);
        row(plan, words, RowOf(target, y, 0), target.width);
    }
}

// Encodes each band of four target rows straight from the source words; the rows below the
// last row of a partial band repeat it.
void RunWordsToDxt(const SurfaceView& source, const FormatInfo& sourceInfo,
                   const SurfaceView& target, const FormatInfo& targetInfo,
                   const uint32_t* sourceRow) {
    for (uint32_t y = 0; y < target.height; y += 4) {
        const uint8_t* rows[4];
        for (uint32_t r = 0; r < 4; ++r) {
            rows[r] = RowOf(source, sourceRow[std::min(y + r, target.height - 1)]);
        }
        EncodeDxtRow8(targetInfo, rows, target.width, sourceInfo.a.bits == 0,
                      RowOf(target, y / 4, 0));
    }
}

void RunYuv(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
            const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa isa) {
    const uint32_t alpha = targetInfo.a.bits != 0 ? 0xFF000000u : 0;
    for (uint32_t y = 0; y < target.height; ++y) {
        if (sourceInfo.kind == FormatKind::Yuv) {
            YuvRowToArgbWords(sourceInfo, RowOf(source, sourceRow[y]), target.width, alpha,
                              RowOf(target, y, 0), isa);
        } else {
            ArgbWordsToYuvRow(targetInfo, RowOf(source, sourceRow[y]), target.width,
                              RowOf(target, y, 0), isa);
        }
    }
}

}  // namespace

const char* FastKernelFor(const FormatInfo& source, const FormatInfo& target) {
    for (const KernelRow& row : kKernels) {
        if (Serves(row.family, source, target)) return FamilyName(row.family);
    }
    return nullptr;
}

bool ConvertFast(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
                 const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa requested,
                 KernelRun* ran) {
    const KernelIsa isa = Effective(requested);
    const KernelRow* chosen = nullptr;
    for (const KernelRow& row : kKernels) {
        if (Serves(row.family, sourceInfo, targetInfo)) {
            chosen = &row;
            break;
        }
    }
    if (chosen == nullptr) return false;
    const Family family = chosen->family;
    const bool packs = family == Family::Packed || family == Family::DxtToPacked;
    const FormatInfo* packedSource =
        family == Family::DxtToPacked ? FindFormat(D3DX_SF_A8R8G8B8) : &sourceInfo;
    const Candidate candidate{packs ? MakePackedPlan(*packedSource, targetInfo) : PackedPlan{},
                              uint64_t{target.width} * target.height, isa};
    const PackedPlan& plan = candidate.plan;
    // The packed loop: the chosen row's own, the first one after the lookup row for a lookup,
    // the first packed row for DXT blocks.
    const KernelRow* loop = nullptr;
    if (family == Family::Packed) {
        chosen = Pick(candidate, 0, Family::Packed);
        if (chosen == nullptr) return false;
        loop = chosen == &kKernels[kLookupRow] ? Pick(candidate, kLookupRow + 1, Family::Packed)
                                               : chosen;
    } else if (family == Family::DxtToPacked && !DecodesInPlace(source, target, targetInfo)) {
        loop = Pick(candidate, kLookupRow + 1, Family::Packed);
        if (loop == nullptr) return false;
    }
    PackedRowFn row = nullptr;
    if (loop != nullptr) {
        row = loop != nullptr ? LoopOf(*loop, plan, isa) : nullptr;
        if (row == nullptr) return false;  // the table named a loop this copy lacks
    }
    switch (family) {
        case Family::Packed:
            if (chosen == &kKernels[kLookupRow]) {
                RunLookup(source, target, plan, row, sourceRow);
            } else {
                RunPacked(source, target, plan, row, sourceRow);
            }
            break;
        case Family::DxtToPacked:
            RunDxt(source, sourceInfo, target, targetInfo, plan, row, sourceRow, isa);
            break;
        case Family::WordsToDxt:
            RunWordsToDxt(source, sourceInfo, target, targetInfo, sourceRow);
            break;
        case Family::WordsToYuv:
        case Family::YuvToWords:
            RunYuv(source, sourceInfo, target, targetInfo, sourceRow, isa);
            break;
    }
    if (ran != nullptr) {
        ran->family = FamilyName(family);
        ran->kernel = chosen->name;
        ran->rows = loop != nullptr && loop != chosen ? loop->name : nullptr;
        // The DXT encoder has one copy, for the build's own target.
        ran->isa = family == Family::WordsToDxt ? KernelIsa::Portable : isa;
    }
    return true;
}

std::vector<LayoutPair> LayoutKernelPairs() {
    std::vector<LayoutPair> all;
    kernels_portable::LayoutKernelPairs(all);
    return all;
}

bool TakesLayoutKernel(const PackedPlan& plan) { return kernels_portable::HasLayoutKernel(plan); }
