// The fast kernels and the one table that says which kernel serves which conversion. They serve
// the point filter at equal widths; everything else takes the general path (unpack to
// normalised RGBA, resample, pack), which stays the reference they agree with bit for bit.
#pragma once

#include <cstdint>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/format_table.h"

// The kernel a conversion ran, as the table in fast_paths.cpp names it: its family ("packed",
// "dxt_to_packed", "words_to_dxt", "words_to_yuv", "yuv_to_words"), the row of the table
// ("packed_layout", "dxt_to_packed", ...), the packed loop it ran within it where that is
// another row (a lookup table is filled by one, DXT blocks are decoded into words and packed by
// one), and the instruction set of the copy that ran. All null when the general path did the
// conversion.
struct KernelRun {
    const char* family = nullptr;
    const char* kernel = nullptr;
    const char* rows = nullptr;
    KernelIsa isa = KernelIsa::Portable;
};

// Converts with the kernel the table picks; false (nothing written) when none serves the
// conversion. Target row y is made from source row sourceRow[y]. ran, when given, receives the
// kernel. Throws std::bad_alloc.
bool ConvertFast(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
                 const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa isa,
                 KernelRun* ran);
