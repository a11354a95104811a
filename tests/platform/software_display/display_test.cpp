#include "display_test.h"

#include <cstdio>

std::string Describe(const DDPIXELFORMAT& format) {
    char text[160];
    std::snprintf(text, sizeof(text),
                  "{size %u, flags %08X, fourcc %08X, bits %u, %08X %08X %08X %08X}", format.dwSize,
                  format.dwFlags, format.dwFourCC, format.dwRGBBitCount, format.dwRBitMask,
                  format.dwGBitMask, format.dwBBitMask, format.dwRGBAlphaBitMask);
    return text;
}

DDSURFACEDESC2 SurfaceRequest(DWORD caps, DWORD width, DWORD height, const DDPIXELFORMAT* format) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    if (format) {
        desc.dwFlags |= DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat = *format;
    }
    return desc;
}
