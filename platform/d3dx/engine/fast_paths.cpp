// Which kernel serves which pair, and the loops over rows that run them. A kernel's
// parameters (plans) come from the two table rows, once per conversion.
#include "platform/d3dx/engine/fast_paths.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/d3dx/engine/dxt.h"
#include "platform/d3dx/engine/yuv_kernels.h"

namespace {

enum class Kernel { Packed, DxtToPacked, WordsToDxt, WordsToYuv, YuvToWords };

bool PackedToPacked(const FormatInfo& s, const FormatInfo& t) {
    return IsPackedKernelFormat(s) && IsPackedKernelFormat(t);
}
bool DxtToPacked(const FormatInfo& s, const FormatInfo& t) {
    return s.kind == FormatKind::Dxt && IsPackedKernelFormat(t);
}

bool WordsToDxt(const FormatInfo& s, const FormatInfo& t) {
    return IsArgbWordFormat(s) && t.kind == FormatKind::Dxt;
}
bool WordsToYuv(const FormatInfo& s, const FormatInfo& t) {
    return IsArgbWordFormat(s) && t.kind == FormatKind::Yuv;
}
bool YuvToWords(const FormatInfo& s, const FormatInfo& t) {
    return s.kind == FormatKind::Yuv && IsArgbWordFormat(t);
}

struct KernelRow {
    Kernel kernel;
    const char* name;
    bool (*serves)(const FormatInfo& source, const FormatInfo& target);
};

// clang-format off
// The kernels, first match wins. Every pair not listed takes the general path, as do the
// linear filter and a change of width. Within "packed" the loop is picked once from the plan
// (packed_kernels_body.h, Pick): masks, the fixed layouts (A8R8G8B8/X8R8G8B8 with the 16-bit
// RGB rows: FindLayoutKernel), moves, 16-bit-lane rescales, luminance (in AVX2 for 32-bit
// words into bytes).
constexpr KernelRow kKernels[] = {
//   kernel               name             source                     target
    {Kernel::Packed,      "packed",        PackedToPacked},        // RGB, alpha, luminance  RGB, alpha, luminance
    {Kernel::DxtToPacked, "dxt_to_packed", DxtToPacked},           // DXT1, DXT3, DXT5       RGB, alpha, luminance
    {Kernel::WordsToDxt,  "words_to_dxt",  WordsToDxt},            // A8R8G8B8, X8R8G8B8     DXT1, DXT3, DXT5
    {Kernel::WordsToYuv,  "words_to_yuv",  WordsToYuv},            // A8R8G8B8, X8R8G8B8     YUY2, UYVY
    {Kernel::YuvToWords,  "yuv_to_words",  YuvToWords},            // YUY2, UYVY             A8R8G8B8, X8R8G8B8
};
// clang-format on

const KernelRow* Find(const FormatInfo& source, const FormatInfo& target) {
    for (const KernelRow& row : kKernels) {
        if (row.serves(source, target)) return &row;
    }
    return nullptr;
}

const uint8_t* RowOf(const SurfaceView& view, uint32_t y) {
    return static_cast<const uint8_t*>(view.bits) + static_cast<ptrdiff_t>(y) * view.pitch;
}
uint8_t* RowOf(const SurfaceView& view, uint32_t y, int) {
    return static_cast<uint8_t*>(view.bits) + static_cast<ptrdiff_t>(y) * view.pitch;
}

void RunPacked(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
               const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa isa) {
    const PackedPlan plan = MakePackedPlan(sourceInfo, targetInfo);
    const PackedRowFn row = ChoosePackedRow(plan, isa);
    // A table of the 256 values of a one-byte source pays when the surface has several times
    // as many pixels (for two-byte sources the table outgrows the first-level cache and
    // looking up is no faster than the kernel).
    const uint64_t pixels = uint64_t{target.width} * target.height;
    const uint32_t values = plan.sourceBytes == 1 ? 256 : 0;
    bool moves = !plan.hasLuma;  // fields that only move are faster than a lookup
    for (int i = 0; i < plan.activeCount; ++i) moves = moves && plan.active[i].same;
    if (values != 0 && !plan.maskOnly && !moves && pixels >= uint64_t{8} * values) {
        std::vector<uint8_t> all(size_t{values} * plan.sourceBytes);
        for (uint32_t v = 0; v < values; ++v) {
            for (int i = 0; i < plan.sourceBytes; ++i) {
                all[size_t{v} * plan.sourceBytes + i] = static_cast<uint8_t>(v >> (8 * i));
            }
        }
        std::vector<uint8_t> table(size_t{values} * plan.targetBytes);
        row(plan, all.data(), table.data(), values);
        const LookupRowFn lookup = ChooseLookupRow(plan.sourceBytes, plan.targetBytes);
        for (uint32_t y = 0; y < target.height; ++y) {
            lookup(table.data(), RowOf(source, sourceRow[y]), RowOf(target, y, 0), target.width);
        }
        return;
    }
    for (uint32_t y = 0; y < target.height; ++y) {
        row(plan, RowOf(source, sourceRow[y]), RowOf(target, y, 0), target.width);
    }
}

// Decodes each band of blocks once into 8-bit A8R8G8B8 words (the general path's values
// exactly: every DXT channel is k/255 or k/15), then packs from those.
void RunDxt(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
            const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa isa) {
    const PackedPlan plan = MakePackedPlan(*FindFormat(D3DX_SF_A8R8G8B8), targetInfo);
    const PackedRowFn row = ChoosePackedRow(plan, isa);
    const uint32_t width = source.width;
    // Into an A8R8G8B8 surface of the same height the blocks decode in place.
    if (targetInfo.format == D3DX_SF_A8R8G8B8 && source.height == target.height) {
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
    const KernelRow* row = Find(source, target);
    return row != nullptr ? row->name : nullptr;
}

bool ConvertFast(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
                 const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa isa) {
    const KernelRow* row = Find(sourceInfo, targetInfo);
    if (row == nullptr) return false;
    switch (row->kernel) {
        case Kernel::Packed:
            RunPacked(source, sourceInfo, target, targetInfo, sourceRow, isa);
            break;
        case Kernel::DxtToPacked:
            RunDxt(source, sourceInfo, target, targetInfo, sourceRow, isa);
            break;
        case Kernel::WordsToDxt:
            RunWordsToDxt(source, sourceInfo, target, targetInfo, sourceRow);
            break;
        case Kernel::WordsToYuv:
        case Kernel::YuvToWords:
            RunYuv(source, sourceInfo, target, targetInfo, sourceRow, isa);
            break;
    }
    return true;
}
