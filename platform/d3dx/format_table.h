// The D3DX surface formats: one row per format with its DDPIXELFORMAT exactly as a
// DirectX 7 driver reports it and its channel layout. Name lookup, the DDPIXELFORMAT
// match, the surface-class lists and the converter are all derived from this table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/d3dx.h"

// What the channels of a format mean.
enum class FormatKind : uint8_t {
    Rgb,        // r, g, b, optional a
    Alpha,      // a only
    Luminance,  // r holds luminance, optional a
    Bump,       // r = du, g = dv (signed), b = bump luminance (optional)
    Palette,    // indices; no channels
    Yuv,        // YUY2 / UYVY macropixels of two pixels: r, b = first and second Y,
                // g = U, a = V, each 8 bits at its shift in the little-endian 32-bit word
    Dxt,        // 4x4 blocks; no channels (the block codec knows its layout)
    Depth,      // r = depth, g = stencil (optional)
};

// One channel: its width in bits (0: absent) and the shift of its lowest bit.
struct Channel {
    uint8_t bits;
    uint8_t shift;
};

struct FormatInfo {
    D3DX_SURFACEFORMAT format;
    const char* name;
    DDPIXELFORMAT pixelFormat;  // all 32 bytes, dwSize 32
    FormatKind kind;
    uint8_t bitsPerPixel;  // bits per pixel as stored (DXT1 4, DXT3/5 8, YUV 16)
    uint8_t blockBytes;    // DXTn: bytes per 4x4 block; 0 otherwise
    Channel r, g, b, a;    // meaning per kind (see FormatKind)
};

struct FormatList {
    const FormatInfo* rows;
    size_t count;
    const FormatInfo* begin() const { return rows; }
    const FormatInfo* end() const { return rows + count; }
};

// Every format D3DX can name, in the order of D3DX_SURFACEFORMAT.
FormatList FormatTable();
// The row of a format, or null when D3DX has none.
const FormatInfo* FindFormat(D3DX_SURFACEFORMAT format);
// The row whose DDPIXELFORMAT equals the record in all 32 bytes, or null.
const FormatInfo* FindFormat(const DDPIXELFORMAT& pixelFormat);

// Bytes from one row of pixels to the next (DXTn: one row of 4x4 blocks).
uint32_t RowPitch(const FormatInfo& info, uint32_t width);
// Rows of pitch-sized storage the surface needs (DXTn: rows of blocks).
uint32_t RowCount(const FormatInfo& info, uint32_t height);
