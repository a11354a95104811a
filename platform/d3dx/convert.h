// The pixel-conversion engine: converts a surface of one D3DX format into another,
// unpacking each source row to normalised RGBA and packing it into the target.
#pragma once

#include <cstdint>

#include "platform/d3dx/d3dx.h"

// A locked surface as the converter sees it. For DXTn, pitch is the distance between
// rows of 4x4 blocks; for every other format, between rows of pixels.
struct SurfaceView {
    void* bits;
    int32_t pitch;
    uint32_t width;
    uint32_t height;
    D3DX_SURFACEFORMAT format;
};

// Converts all of source into all of target; sizes may differ (point: nearest sample).
// S_OK, or a D3DXERR code: a palette target or source (no palette is handled), a depth
// format on either side, a format D3DX does not know, or an empty surface.
// The codes: D3DXERR_SURFACENOTPALETTED for a palette format, D3DXERR_UNSUPPORTEDFORMAT for
// a depth or unknown format, D3DXERR_INVALIDPARAMETER for null bits, a zero size or a pitch
// shorter than a row, D3DXERR_BADFILTERTYPE for a filter other than point, linear (bilinear)
// and default (linear). A negative pitch walks up from bits (a bottom-up surface).
// Source and target must not overlap.
HRESULT ConvertSurface(const SurfaceView& source, const SurfaceView& target,
                       D3DX_FILTERTYPE filter);
