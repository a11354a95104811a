// Opens the namespace of one instruction set's copy of a kernel body (included by the body
// after its own includes, closed by kernel_isa_end.h). The one switch: a file that defines
// ENUMFORMATS_KERNEL_ISA_AVX2 before including the bodies gets namespace kernels_avx2, every
// function in it compiled for AVX2; otherwise namespace kernels_portable, for the build's own
// target. No include guard: each body includes it once.
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace kernels_avx2 {
#else
namespace kernels_portable {
#endif
