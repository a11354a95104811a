// Surface layouts: bits per pixel from the format's bit count, FourCC formats by their code.
#include "platform/software_display/storage.h"

namespace software_display {
namespace {

struct Unit {
    uint32_t width, height, bytes;
};

bool UnitOf(const DDPIXELFORMAT& format, Unit* unit) {
    if (format.dwFlags & DDPF_FOURCC) {
        switch (format.dwFourCC) {
            case MAKEFOURCC('Y', 'U', 'Y', '2'):
            case MAKEFOURCC('U', 'Y', 'V', 'Y'):
                *unit = {2, 1, 4};
                return true;
            case MAKEFOURCC('D', 'X', 'T', '1'):
                *unit = {4, 4, 8};
                return true;
            case MAKEFOURCC('D', 'X', 'T', '2'):
            case MAKEFOURCC('D', 'X', 'T', '3'):
            case MAKEFOURCC('D', 'X', 'T', '4'):
            case MAKEFOURCC('D', 'X', 'T', '5'):
                *unit = {4, 4, 16};
                return true;
            default:
                return false;
        }
    }
    // The bit count (for depth formats the depth of the whole pixel) shares one field.
    switch (format.dwRGBBitCount) {
        case 4:
            *unit = {2, 1, 1};
            return true;
        case 8:
            *unit = {1, 1, 1};
            return true;
        case 16:
            *unit = {1, 1, 2};
            return true;
        case 24:
            *unit = {1, 1, 3};
            return true;
        case 32:
            *unit = {1, 1, 4};
            return true;
        default:
            return false;
    }
}

uint32_t CeilDiv(uint32_t value, uint32_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

bool StorageFor(const DDPIXELFORMAT& format, DWORD width, DWORD height, Storage* storage) {
    Unit unit;
    if (!UnitOf(format, &unit)) return false;
    const bool blocks = unit.height > 1;
    const uint32_t rowBytes = CeilDiv(width, unit.width) * unit.bytes;
    // Blocks are packed back to back: the whole surface is one linear run.
    const uint32_t pitch = blocks ? rowBytes : CeilDiv(rowBytes, kPitchAlignment) * kPitchAlignment;
    *storage = {unit.width, unit.height, unit.bytes, pitch, CeilDiv(height, unit.height), blocks};
    return true;
}

}  // namespace software_display
