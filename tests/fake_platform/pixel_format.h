// DDPIXELFORMAT records for tests, field by field in DirectX order.
#pragma once

#include "platform/dx7.h"

namespace fake {

// dwSize 32, then dwFlags, dwFourCC, the bit count and the four mask fields.
inline DDPIXELFORMAT PixelFormat(DWORD flags, DWORD fourCC, DWORD bitCount, DWORD mask1,
                                 DWORD mask2, DWORD mask3, DWORD mask4) {
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = flags;
    format.dwFourCC = fourCC;
    format.dwRGBBitCount = bitCount;
    format.dwRBitMask = mask1;
    format.dwGBitMask = mask2;
    format.dwBBitMask = mask3;
    format.dwRGBAlphaBitMask = mask4;
    return format;
}

}  // namespace fake
