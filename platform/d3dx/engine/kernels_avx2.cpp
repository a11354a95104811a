// The packed, YUV and DXT-decoding row kernels compiled for AVX2, run only when CPUID reports it
// (BestKernelIsa): 32-bit multiplies and 32-to-16-bit narrowing, which SSE2 lacks, are single
// instructions there. Every function of this file is in namespace kernels_avx2. The 64-bit Windows
// build leaves it out: its ABI gives no 32-byte stack alignment for spilled ymm registers.
#ifdef ENUMFORMATS_KERNELS_AVX2
#define ENUMFORMATS_KERNEL_ISA_AVX2 1
#include "platform/d3dx/engine/packed_kernels_body.h"
#include "platform/d3dx/engine/yuv_encode_body.h"
#include "platform/d3dx/engine/yuv_decode_body.h"
#include "platform/d3dx/engine/dxt_kernels_body.h"
#endif
