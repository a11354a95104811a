// D3DXMakeSurfaceFormat and D3DXMakeDDPixelFormat: both directions of the format table.
#include <cstring>

#include "platform/d3dx/format_table.h"

// Finds a format's row by pixel layout or by format value; a null pointer or failed lookup gives
// D3DX_SF_UNKNOWN in one direction, D3DXERR_INVALIDPARAMETER in the other.
D3DX_SURFACEFORMAT WINAPI D3DXMakeSurfaceFormat(DDPIXELFORMAT* pixelFormat) {
    if (pixelFormat == nullptr) return D3DX_SF_UNKNOWN;
    const FormatInfo* info = FindFormat(*pixelFormat);
    return info != nullptr ? info->format : D3DX_SF_UNKNOWN;
}

HRESULT WINAPI D3DXMakeDDPixelFormat(D3DX_SURFACEFORMAT format, DDPIXELFORMAT* pixelFormat) {
    if (pixelFormat == nullptr) return D3DXERR_INVALIDPARAMETER;
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr) return D3DXERR_INVALIDPARAMETER;
    // Overwrites the caller's whole structure, dwSize included; the failure returns above leave it
    // untouched.
    std::memcpy(pixelFormat, &info->pixelFormat, sizeof(DDPIXELFORMAT));
    return S_OK;
}
