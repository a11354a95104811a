// YUY2 and UYVY rows: each 4-byte macropixel holds the luma of two pixels and their shared
// chroma, BT.601 in studio range (Y 16..235, U and V 16..240). A row of odd width ends in a
// macropixel whose second pixel is padding.
#pragma once

#include <cstdint>

#include "platform/d3dx/engine/rgba.h"
#include "platform/d3dx/format_table.h"

// Reads width pixels; alpha reads 1.
void UnpackYuvRow(const FormatInfo& info, const uint8_t* row, uint32_t width, Rgba* out);
// Writes (width + 1) / 2 macropixels; the chroma is that of the pair's mean colour, and the
// padding pixel of an odd width repeats the last pixel.
void PackYuvRow(const FormatInfo& info, const Rgba* in, uint32_t width, uint8_t* row);
