// Which kernel serves which pair, and the loops over rows that run them. A kernel's
// parameters (plans) come from the two table rows, once per conversion.
#include "platform/d3dx/engine/fast_paths.h"

#include <iterator>
#include <vector>

#include "platform/d3dx/engine/dxt.h"

namespace {

enum class Kernel { Packed, DxtToPacked };

bool PackedToPacked(const FormatInfo& s, const FormatInfo& t) {
    return IsPackedKernelFormat(s) && IsPackedKernelFormat(t);
}
bool DxtToPacked(const FormatInfo& s, const FormatInfo& t) {
    return s.kind == FormatKind::Dxt && IsPackedKernelFormat(t);
}

struct KernelRow {
    Kernel kernel;
    const char* name;
    bool (*serves)(const FormatInfo& source, const FormatInfo& target);
};

// clang-format off
// The kernels, first match wins. Every pair not listed takes the general path, as do the
// linear filter and a change of width.
constexpr KernelRow kKernels[] = {
//   kernel               name             source                     target
    {Kernel::Packed,      "packed",        PackedToPacked},        // RGB, alpha, luminance  RGB, alpha, luminance
    {Kernel::DxtToPacked, "dxt_to_packed", DxtToPacked},           // DXT1, DXT3, DXT5       RGB, alpha, luminance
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
    std::vector<uint32_t> band(size_t{4} * width);
    int64_t decoded = -1;
    for (uint32_t y = 0; y < target.height; ++y) {
        const uint32_t b = sourceRow[y] / 4;
        if (b != decoded) {
            DecodeDxtRow8(sourceInfo, RowOf(source, b), width, band.data());
            decoded = b;
        }
        const auto* words =
            reinterpret_cast<const uint8_t*>(band.data() + (sourceRow[y] % 4) * width);
        row(plan, words, RowOf(target, y, 0), target.width);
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
    }
    return true;
}
