// Which kernel serves which conversion, in two tables, and the loops over rows that run them. A
// kernel's parameters (plans) come from the two format rows, once per conversion.
#include "platform/d3dx/engine/fast_paths.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/d3dx/engine/dxt.h"
#include "platform/d3dx/engine/engine_testing.h"
#include "platform/d3dx/engine/kernel_rows.h"
#include "platform/d3dx/engine/yuv_kernels.h"

namespace {

enum class Family { Packed, DxtToPacked, WordsToDxt, WordsToYuv, YuvToWords };

bool PackedPairs(const FormatInfo& s, const FormatInfo& t) {
    return IsPackedKernelFormat(s) && IsPackedKernelFormat(t);
}
bool DxtToPackedPairs(const FormatInfo& s, const FormatInfo& t) {
    return s.kind == FormatKind::Dxt && IsPackedKernelFormat(t);
}
bool WordsToDxtPairs(const FormatInfo& s, const FormatInfo& t) {
    return IsArgbWordFormat(s) && t.kind == FormatKind::Dxt;
}
bool WordsToYuvPairs(const FormatInfo& s, const FormatInfo& t) {
    return IsArgbWordFormat(s) && t.kind == FormatKind::Yuv;
}
bool YuvToWordsPairs(const FormatInfo& s, const FormatInfo& t) {
    return s.kind == FormatKind::Yuv && IsArgbWordFormat(t);
}

struct FamilyRow {
    const char* name;
    Family family;
    bool (*serves)(const FormatInfo& source, const FormatInfo& target);
};

// clang-format off
// The families of kernels and the pairs each serves (no pair is served by two; a test says so).
// "packed" runs the packed row kPackedRows picks; "dxt_to_packed" decodes blocks into A8R8G8B8
// words and packs them with the packed row picked for A8R8G8B8 into the target.
constexpr FamilyRow kFamilies[] = {
//   name             family                pairs
    {"packed",        Family::Packed,       PackedPairs},
    {"dxt_to_packed", Family::DxtToPacked,  DxtToPackedPairs},
    {"words_to_dxt",  Family::WordsToDxt,   WordsToDxtPairs},
    {"words_to_yuv",  Family::WordsToYuv,   WordsToYuvPairs},
    {"yuv_to_words",  Family::YuvToWords,   YuvToWordsPairs},
};
// clang-format on

// What a packed row decides on beyond the pair: the plan (of the pair, or of A8R8G8B8 into the
// target for DXT sources) and the target's pixels.
struct Candidate {
    PackedPlan plan;
    uint64_t pixels;
};

// A table of the 256 values of a one-byte source pays when the surface has several times as many
// pixels (for two-byte sources the table outgrows the first-level cache and looking up is no
// faster than the row); fields that only move, or a mask, are faster than a lookup.
bool TakesLookup(const Candidate& c) {
    const PackedPlan& p = c.plan;
    return p.sourceBytes == 1 && !p.maskOnly && !OnlyMoves(p) && c.pixels >= uint64_t{8} * 256;
}
bool TakesMask(const Candidate& c) { return c.plan.maskOnly; }
bool TakesLumaBytesRow(const Candidate& c) { return TakesLumaBytes(c.plan); }
bool TakesLumaAlphaWordsRow(const Candidate& c) { return TakesLumaAlphaWords(c.plan); }
bool TakesLumaWordsRow(const Candidate& c) { return TakesLumaWords(c.plan); }
bool TakesLuma(const Candidate& c) {
    return c.plan.hasLuma && !TakesLumaWords(c.plan) && !TakesLookup(c);
}
bool TakesLayout(const Candidate& c) { return LayoutPairIndex(c.plan) >= 0; }
bool TakesByte(const Candidate& c) {
    const PackedPlan& p = c.plan;
    const FieldPlan& f = p.active[0];
    return !p.maskOnly && OnlyMoves(p) && p.targetBytes == 1 && p.activeCount == 1 &&
           p.constant == 0 && f.mask == 255 && f.from % 8 == 0 && f.to == 0;
}
bool TakesSpread(const Candidate& c) {
    const PackedPlan& p = c.plan;
    bool spread = !p.maskOnly && OnlyMoves(p) && p.activeCount > 1;
    for (int i = 1; i < p.activeCount; ++i) {
        spread =
            spread && p.active[i].from == p.active[0].from && p.active[i].mask == p.active[0].mask;
    }
    return spread;
}
bool TakesMove(const Candidate& c) {
    return !c.plan.maskOnly && OnlyMoves(c.plan) && !TakesByte(c) && !TakesSpread(c);
}
bool FieldsFit16(const PackedPlan& p) {
    bool fits16 = true;
    for (int i = 0; i < p.activeCount; ++i) fits16 = fits16 && p.active[i].fits16;
    return fits16;
}
bool Rescales(const Candidate& c) {
    return !c.plan.hasLuma && !OnlyMoves(c.plan) && !TakesLayout(c) && !TakesLookup(c);
}
bool TakesField16(const Candidate& c) { return Rescales(c) && FieldsFit16(c.plan); }
bool TakesField(const Candidate& c) { return Rescales(c) && !FieldsFit16(c.plan); }

struct PackedRowEntry {
    const char* name;
    KernelLevel lowest;  // the level the row needs
    PackedKernel loop;
    bool (*takes)(const Candidate& c);
};

// clang-format off
// The packed rows. A conversion at a level takes the row of the highest level at or below it
// that has one taking the conversion; of the rows of one level at most one takes any conversion
// (the kernel map test checks both over every pair). "packed_lookup" fills its table with the
// row picked for the 256 values.
constexpr PackedRowEntry kPackedRows[] = {
//   name                       lowest                 loop                          takes
    {"packed_lookup",           KernelLevel::Portable, PackedKernel::Lookup,         TakesLookup},
    {"packed_mask",             KernelLevel::Portable, PackedKernel::Mask,           TakesMask},
    {"packed_luma_words",       KernelLevel::Portable, PackedKernel::LumaWords,      TakesLumaWordsRow},
    {"packed_luma",             KernelLevel::Portable, PackedKernel::Luma,           TakesLuma},
    {"packed_layout",           KernelLevel::Portable, PackedKernel::Layout,         TakesLayout},
    {"packed_byte",             KernelLevel::Portable, PackedKernel::Byte,           TakesByte},
    {"packed_spread",           KernelLevel::Portable, PackedKernel::Spread,         TakesSpread},
    {"packed_move",             KernelLevel::Portable, PackedKernel::Move,           TakesMove},
    {"packed_field16",          KernelLevel::Portable, PackedKernel::Field16,        TakesField16},
    {"packed_field",            KernelLevel::Portable, PackedKernel::Field,          TakesField},
    {"packed_luma_bytes",       KernelLevel::Avx2,     PackedKernel::LumaBytes,      TakesLumaBytesRow},
    {"packed_luma_alpha_words", KernelLevel::Avx2,     PackedKernel::LumaAlphaWords, TakesLumaAlphaWordsRow},
};
// clang-format on

const FamilyRow* FamilyOf(const FormatInfo& source, const FormatInfo& target) {
    for (const FamilyRow& row : kFamilies) {
        if (row.serves(source, target)) return &row;
    }
    return nullptr;
}

// The packed row for a candidate at a level, or null.
const PackedRowEntry* PickPacked(const Candidate& c, KernelLevel level) {
    for (int l = static_cast<int>(level); l >= 0; --l) {
        for (const PackedRowEntry& row : kPackedRows) {
            if (static_cast<int>(row.lowest) == l && row.takes(c)) return &row;
        }
    }
    return nullptr;
}

const uint8_t* RowOf(const SurfaceView& view, uint32_t y) {
    return static_cast<const uint8_t*>(view.bits) + static_cast<ptrdiff_t>(y) * view.pitch;
}
uint8_t* RowOf(const SurfaceView& view, uint32_t y, int) {
    return static_cast<uint8_t*>(view.bits) + static_cast<ptrdiff_t>(y) * view.pitch;
}

// Where target row y is source row y and each surface's rows follow one another with no gap
// (each pitch exactly a row's bytes, both top-down or both bottom-up), the rows are one run of
// memory on both sides and pixel k of one is pixel k of the other: the rows convert as longer
// rows, runs of whole rows of up to kRunPixels pixels (a call's overhead then comes once a run,
// not once a row). A YUV side needs an even width, so that no macropixel spans two rows.
constexpr uint32_t kRunPixels = uint32_t{1} << 18;

// How many rows convert as one (1 where the rows are not one run of memory).
uint32_t RowsPerRun(const SurfaceView& source, const FormatInfo& sourceInfo,
                    const SurfaceView& target, const FormatInfo& targetInfo,
                    const uint32_t* sourceRow) {
    const uint32_t width = target.width;
    const bool yuv = sourceInfo.kind == FormatKind::Yuv || targetInfo.kind == FormatKind::Yuv;
    if (source.height != target.height || (yuv && width % 2 != 0)) return 1;
    const int64_t sourceBytes = RowPitch(sourceInfo, width),
                  targetBytes = RowPitch(targetInfo, width);
    const bool down = source.pitch == sourceBytes && target.pitch == targetBytes;
    const bool up = source.pitch == -sourceBytes && target.pitch == -targetBytes;
    if (!down && !up) return 1;
    for (uint32_t y = 0; y < target.height; ++y) {
        if (sourceRow[y] != y) return 1;
    }
    return std::max(1u, kRunPixels / width);
}

// Calls convert(source bytes, target bytes, pixels) over every row, rowsPerRun rows a call. A
// run of bottom-up rows starts at its last row, the lowest in memory.
template <class Convert>
void ForEachRun(const SurfaceView& source, const SurfaceView& target, const uint32_t* sourceRow,
                uint32_t rowsPerRun, Convert convert) {
    if (rowsPerRun == 1) {
        for (uint32_t y = 0; y < target.height; ++y) {
            convert(RowOf(source, sourceRow[y]), RowOf(target, y, 0), target.width);
        }
        return;
    }
    for (uint32_t y = 0; y < target.height;) {
        const uint32_t rows = std::min(rowsPerRun, target.height - y);
        const uint32_t low = source.pitch < 0 ? y + rows - 1 : y;
        convert(RowOf(source, low), RowOf(target, low, 0), rows * target.width);
        y += rows;
    }
}

// Converts every value of a one-byte source once with `row` and looks each pixel up.
void RunLookup(const SurfaceView& source, const SurfaceView& target, const PackedPlan& plan,
               const PackedLoop& row, const uint32_t* sourceRow, uint32_t rowsPerRun) {
    const uint32_t values = 256;
    std::vector<uint8_t> all(values);
    for (uint32_t v = 0; v < values; ++v) all[v] = static_cast<uint8_t>(v);
    std::vector<uint8_t> table(size_t{values} * plan.targetBytes);
    row(plan, all.data(), table.data(), values);
    const LookupRowFn lookup = ChooseLookupRow(plan.sourceBytes, plan.targetBytes);
    ForEachRun(source, target, sourceRow, rowsPerRun,
               [&](const uint8_t* in, uint8_t* out, uint32_t pixels) {
                   lookup(table.data(), in, out, pixels);
               });
}

void RunPacked(const SurfaceView& source, const SurfaceView& target, const PackedPlan& plan,
               const PackedLoop& row, const uint32_t* sourceRow, uint32_t rowsPerRun) {
    ForEachRun(
        source, target, sourceRow, rowsPerRun,
        [&](const uint8_t* in, uint8_t* out, uint32_t pixels) { row(plan, in, out, pixels); });
}

// Into an A8R8G8B8 surface of the same height the blocks decode in place.
bool DecodesInPlace(const SurfaceView& source, const SurfaceView& target,
                    const FormatInfo& targetInfo) {
    return targetInfo.format == D3DX_SF_A8R8G8B8 && source.height == target.height;
}

// Decodes each band of blocks once into 8-bit A8R8G8B8 words (the general path's values
// exactly: every DXT channel is k/255 or k/15), then packs from those with `row` (null: in
// place).
void RunDxt(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
            const PackedPlan& plan, const PackedLoop* row, const uint32_t* sourceRow,
            const LevelChain& chain) {
    const uint32_t width = source.width;
    const DxtFormat format = DxtFormatOf(sourceInfo);
    if (row == nullptr) {
        for (uint32_t y = 0; y < target.height; y += 4) {
            DxtToWordsRow(chain, format, RowOf(source, y / 4), width, RowOf(target, y, 0),
                          target.pitch, std::min(4u, target.height - y));
        }
        return;
    }
    std::vector<uint32_t> band(size_t{4} * width);
    int64_t decoded = -1;
    for (uint32_t y = 0; y < target.height; ++y) {
        const uint32_t b = sourceRow[y] / 4;
        if (b != decoded) {
            DxtToWordsRow(chain, format, RowOf(source, b), width,
                          reinterpret_cast<uint8_t*>(band.data()), ptrdiff_t{4} * width, 4);
            decoded = b;
        }
        const auto* words =
            reinterpret_cast<const uint8_t*>(band.data() + (sourceRow[y] % 4) * width);
        (*row)(plan, words, RowOf(target, y, 0), target.width);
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
        kPortableRows.wordsToDxt(targetInfo, rows, target.width, sourceInfo.a.bits == 0,
                                 RowOf(target, y / 4, 0));
    }
}

void RunYuv(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
            const FormatInfo& targetInfo, const uint32_t* sourceRow, uint32_t rowsPerRun,
            const LevelChain& chain) {
    const uint32_t alpha = targetInfo.a.bits != 0 ? 0xFF000000u : 0;
    if (sourceInfo.kind == FormatKind::Yuv) {
        ForEachRun(source, target, sourceRow, rowsPerRun,
                   [&](const uint8_t* in, uint8_t* out, uint32_t pixels) {
                       YuvToWordsRow(chain, sourceInfo, in, pixels, alpha, out);
                   });
    } else {
        ForEachRun(source, target, sourceRow, rowsPerRun,
                   [&](const uint8_t* in, uint8_t* out, uint32_t pixels) {
                       WordsToYuvRow(chain, targetInfo, in, pixels, out);
                   });
    }
}

}  // namespace

const char* FastKernelFor(const FormatInfo& source, const FormatInfo& target) {
    const FamilyRow* row = FamilyOf(source, target);
    return row != nullptr ? row->name : nullptr;
}

int FamiliesServing(const FormatInfo& source, const FormatInfo& target) {
    int count = 0;
    for (const FamilyRow& row : kFamilies) count += row.serves(source, target) ? 1 : 0;
    return count;
}

int PackedRowsTaking(const FormatInfo& source, const FormatInfo& target, uint64_t pixels,
                     KernelLevel level) {
    const Candidate c{MakePackedPlan(source, target), pixels};
    int count = 0;
    for (const PackedRowEntry& row : kPackedRows) count += row.lowest == level && row.takes(c);
    return count;
}

namespace {

// What the tables pick for a conversion at a level.
struct Choice {
    const FamilyRow* family = nullptr;
    const PackedRowEntry* chosen = nullptr;  // the packed row picked for the conversion
    const PackedRowEntry* loop = nullptr;    // the packed row that runs (null: none)
    PackedPlan plan;
    KernelLevel level = KernelLevel::Portable;  // of the chain
};

bool Choose(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
            const FormatInfo& targetInfo, KernelLevel level, Choice& c) {
    c.family = FamilyOf(sourceInfo, targetInfo);
    if (c.family == nullptr) return false;
    c.level = std::min(level, HighestBuiltLevel());
    const Family family = c.family->family;
    if (family != Family::Packed && family != Family::DxtToPacked) return true;
    const FormatInfo* packedSource =
        family == Family::DxtToPacked ? FindFormat(D3DX_SF_A8R8G8B8) : &sourceInfo;
    const Candidate candidate{MakePackedPlan(*packedSource, targetInfo),
                              uint64_t{target.width} * target.height};
    c.plan = candidate.plan;
    // The packed row: the one picked for the conversion, or for a lookup the one picked for its
    // 256 values; for DXT blocks the one picked for A8R8G8B8 into the target.
    if (family == Family::Packed) {
        c.chosen = PickPacked(candidate, c.level);
        if (c.chosen == nullptr) return false;
        c.loop = c.chosen->loop == PackedKernel::Lookup
                     ? PickPacked(Candidate{c.plan, 256}, c.level)
                     : c.chosen;
        return c.loop != nullptr;
    }
    if (DecodesInPlace(source, target, targetInfo)) return true;
    c.loop = PickPacked(candidate, c.level);
    return c.loop != nullptr;
}

// The kernel a choice runs; false where the portable level lacks the row it names.
bool Describe(const Choice& c, const LevelChain& chain, KernelRun& ran) {
    KernelLevel level = KernelLevel::Portable;
    if (c.loop != nullptr) {
        const PackedLoop row(chain, c.loop->loop, c.plan);
        if (!row.valid()) return false;
        level = row.level();
    }
    switch (c.family->family) {
        case Family::Packed:
        case Family::WordsToDxt:
            break;
        case Family::DxtToPacked:
            level = std::max(level, DxtToWordsLevel(chain));
            break;
        case Family::WordsToYuv:
            level = WordsToYuvLevel(chain);
            break;
        case Family::YuvToWords:
            level = YuvToWordsLevel(chain);
            break;
    }
    ran.family = c.family->name;
    ran.kernel = c.chosen != nullptr ? c.chosen->name : c.family->name;
    ran.rows = c.loop != nullptr && c.loop != c.chosen ? c.loop->name : nullptr;
    ran.level = level;
    return true;
}

}  // namespace

KernelRun KernelFor(const SurfaceView& source, const SurfaceView& target, KernelLevel level) {
    const FormatInfo* sourceInfo = FindFormat(source.format);
    const FormatInfo* targetInfo = FindFormat(target.format);
    KernelRun ran;
    Choice c;
    if (sourceInfo == nullptr || targetInfo == nullptr || source.width != target.width ||
        !Choose(source, *sourceInfo, target, *targetInfo, level, c) ||
        !Describe(c, LevelChain(c.level), ran)) {
        return KernelRun{};
    }
    return ran;
}

bool ConvertFast(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
                 const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelLevel level,
                 KernelRun* ran) {
    Choice c;
    if (!Choose(source, sourceInfo, target, targetInfo, level, c)) return false;
    const LevelChain chain(c.level);
    KernelRun described;
    if (!Describe(c, chain, described)) return false;
    std::optional<PackedLoop> row;
    if (c.loop != nullptr) row.emplace(chain, c.loop->loop, c.plan);
    const uint32_t rowsPerRun = RowsPerRun(source, sourceInfo, target, targetInfo, sourceRow);
    switch (c.family->family) {
        case Family::Packed:
            if (c.chosen->loop == PackedKernel::Lookup) {
                RunLookup(source, target, c.plan, *row, sourceRow, rowsPerRun);
            } else {
                RunPacked(source, target, c.plan, *row, sourceRow, rowsPerRun);
            }
            break;
        case Family::DxtToPacked:
            RunDxt(source, sourceInfo, target, c.plan, row ? &*row : nullptr, sourceRow, chain);
            break;
        case Family::WordsToDxt:
            RunWordsToDxt(source, sourceInfo, target, targetInfo, sourceRow);
            break;
        case Family::WordsToYuv:
        case Family::YuvToWords:
            RunYuv(source, sourceInfo, target, targetInfo, sourceRow, rowsPerRun, chain);
            break;
    }
    if (ran != nullptr) *ran = described;
    return true;
}
