// Entry points for the engine's tests, the fuzzer and the benchmark: the general path alone, the
// kernels of one instruction set, and which kernel ran. The program itself uses ConvertSurface
// (platform/d3dx/convert.h) only.
#pragma once

#include <vector>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/engine/fast_paths.h"
#include "platform/d3dx/engine/isa_kernels.h"
#include "platform/d3dx/format_table.h"

// The kernel family serving a pair at the point filter and equal widths, or null when none does.
const char* FastKernelFor(const FormatInfo& source, const FormatInfo& target);

// ConvertSurface through the general path only: the reference the tests hold kernels to.
HRESULT ConvertSurfaceReference(const SurfaceView& source, const SurfaceView& target,
                                D3DX_FILTERTYPE filter);
// ConvertSurface with the kernels of one instruction set (ConvertSurface takes the best); ran,
// when given, receives the kernel that ran.
HRESULT ConvertSurfaceWithIsa(const SurfaceView& source, const SurfaceView& target,
                              D3DX_FILTERTYPE filter, KernelIsa isa, KernelRun* ran = nullptr);

// The pairs of layouts that have loops of their own, and whether a plan is served by one.
std::vector<LayoutPair> LayoutKernelPairs();
bool TakesLayoutKernel(const PackedPlan& plan);
