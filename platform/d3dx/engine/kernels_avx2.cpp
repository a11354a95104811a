// The packed, YUV and DXT-decoding row kernels compiled for AVX2, run only when CPUID reports it
// (BestKernelIsa): 32-bit multiplies and 32-to-16-bit narrowing, which SSE2 lacks, are single
// instructions there. Every function of this file is in namespace kernels_avx2. The 64-bit Windows
// build leaves it out: its ABI gives no 32-byte stack alignment for spilled ymm registers.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/d3dx/engine/dxt.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/yuv_kernels.h"

#ifdef ENUMFORMATS_KERNELS_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace kernels_avx2 {
#define ENUMFORMATS_PACKED_AVX2 1
#include "platform/d3dx/engine/packed_kernels_body.h"
#undef ENUMFORMATS_PACKED_AVX2
#define ENUMFORMATS_YUV_AVX2 1
#include "platform/d3dx/engine/yuv_encode_body.h"
#include "platform/d3dx/engine/yuv_decode_body.h"
#undef ENUMFORMATS_YUV_AVX2
#define ENUMFORMATS_DXT_AVX2 1
#include "platform/d3dx/engine/dxt_kernels_body.h"
#undef ENUMFORMATS_DXT_AVX2

void DecodeDxtRow8(D3DX_SURFACEFORMAT format, const uint8_t* blocks, uint32_t width, uint8_t* out,
                   ptrdiff_t stride, uint32_t rows) {
    DecodeRow8(format, blocks, width, out, stride, rows);
}
}  // namespace kernels_avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
