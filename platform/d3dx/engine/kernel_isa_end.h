// Closes what kernel_isa_begin.h opened. No include guard: each body includes it once.
}  // namespace kernels_avx2 or kernels_portable
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
