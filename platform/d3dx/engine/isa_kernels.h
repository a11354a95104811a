// The entry points of the row kernels that are compiled once per instruction set: the same
// sources (packed_kernels_body.h, yuv_encode_body.h, yuv_decode_body.h, dxt_kernels_body.h),
// built into namespace kernels_portable by kernels_portable.cpp and, where
// ENUMFORMATS_KERNELS_AVX2 is defined, into namespace kernels_avx2 by kernels_avx2.cpp.
// Which kernel serves a conversion is decided by the one table in fast_paths.cpp; these only
// run the one it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/format_table.h"

// The loops over packed rows (packed_kernels_body.h), as the table in fast_paths.cpp names them.
enum class PackedKernel : uint8_t {
    Mask,            // target = (source & keep) | constant
    LumaBytes,       // AVX2: luminance of 32-bit words into L8
    LumaAlphaWords,  // AVX2: luminance of 32-bit words into A8L8
    LumaWords,       // luminance of 32-bit words into 8 bits, in 16-bit lanes
    Layout,          // a pair of fixed layouts (FindLayoutKernel)
    Byte,            // one whole byte of the source: a strided copy
    Spread,          // one source field into several target fields of its width
    Move,            // fields that keep their width
    Field16,         // rescales in 16-bit lanes
    Field,           // rescales in 32-bit words
    Luma,            // luminance, any widths
};

// A pair of layouts with a loop of its own (shifts and widths as template parameters).
struct LayoutPair {
    int sourceBytes = 0, targetBytes = 0;
    Channel source[4] = {}, target[4] = {};
};

namespace kernels_portable {
// Whether the plan's layouts have a loop of their own, and every pair of layouts that has one.
bool HasLayoutKernel(const PackedPlan& plan);
void LayoutKernelPairs(std::vector<LayoutPair>& all);
// The row loop of a kernel for the plan's pixel sizes.
PackedRowFn PackedRow(PackedKernel kernel, const PackedPlan& plan);
void WordsToYuv(const FormatInfo& target, const uint8_t* words, uint32_t width, uint8_t* row);
void YuvToWords(const FormatInfo& source, const uint8_t* row, uint32_t width, uint32_t alpha,
                uint8_t* words);
void DecodeDxtRow8(D3DX_SURFACEFORMAT format, const uint8_t* blocks, uint32_t width, uint8_t* out,
                   ptrdiff_t stride, uint32_t rows);
}  // namespace kernels_portable

#ifdef ENUMFORMATS_KERNELS_AVX2
namespace kernels_avx2 {
// Whether the plan's layouts have a loop of their own, and every pair of layouts that has one.
bool HasLayoutKernel(const PackedPlan& plan);
void LayoutKernelPairs(std::vector<LayoutPair>& all);
PackedRowFn PackedRow(PackedKernel kernel, const PackedPlan& plan);
void WordsToYuv(const FormatInfo& target, const uint8_t* words, uint32_t width, uint8_t* row);
void YuvToWords(const FormatInfo& source, const uint8_t* row, uint32_t width, uint32_t alpha,
                uint8_t* words);
void DecodeDxtRow8(D3DX_SURFACEFORMAT format, const uint8_t* blocks, uint32_t width, uint8_t* out,
                   ptrdiff_t stride, uint32_t rows);
}  // namespace kernels_avx2
#endif
