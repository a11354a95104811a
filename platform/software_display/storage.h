// How a surface of a given format and size is laid out in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dx7.h"

namespace software_display {

// Pixels are stored in units: one pixel for most formats, two pixels in one byte for
// 4-bit palette, a two-pixel macropixel for YUY2/UYVY, a 4x4 block for DXTn.
struct Storage {
    uint32_t unitWidth;   // pixels across one unit
    uint32_t unitHeight;  // pixels down one unit
    uint32_t unitBytes;   // bytes of one unit
    uint32_t pitch;       // bytes from one row of units to the next
    uint32_t rows;        // rows of units
    bool linear;          // DXTn: the surface reports its linear size instead of a pitch

    size_t Size() const { return size_t{pitch} * rows; }
};

// Rows of uncompressed formats start on this boundary, as on the real platform.
constexpr uint32_t kPitchAlignment = 8;

// The layout of a width x height surface; false for a format without one (an unknown
// FourCC, a bit count that is not a whole number of pixels per byte).
bool StorageFor(const DDPIXELFORMAT& format, DWORD width, DWORD height, Storage* storage);

}  // namespace software_display
