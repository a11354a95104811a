// The fast kernels and the one table that says which kernel serves which pair of formats.
// They serve the point filter at equal widths; everything else takes the general path
// (unpack to normalised RGBA, resample, pack), which stays the reference they agree with
// bit for bit.
#pragma once

#include <cstdint>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/format_table.h"

// The kernel serving a pair at the point filter and equal widths, or null when none does.
const char* FastKernelFor(const FormatInfo& source, const FormatInfo& target);

// Converts with the pair's fast kernel; false (nothing written) when no kernel serves it.
// Target row y is made from source row sourceRow[y]. Throws std::bad_alloc.
bool ConvertFast(const SurfaceView& source, const FormatInfo& sourceInfo, const SurfaceView& target,
                 const FormatInfo& targetInfo, const uint32_t* sourceRow, KernelIsa isa);

// ConvertSurface through the general path only: the reference the tests hold kernels to.
HRESULT ConvertSurfaceReference(const SurfaceView& source, const SurfaceView& target,
                                D3DX_FILTERTYPE filter);
// ConvertSurface with the kernels of one instruction set (ConvertSurface takes the best).
HRESULT ConvertSurfaceWithIsa(const SurfaceView& source, const SurfaceView& target,
                              D3DX_FILTERTYPE filter, KernelIsa isa);
