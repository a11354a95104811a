// The integer forms of the BT.601 quotients (yuv_kernels.h) that the YUV rows of every level
// share.
#pragma once

#include <cstdint>

// Each quotient of the comment in yuv_kernels.cpp is a multiply-high: over the whole range of
// its integer argument, floor((a x + b) / 2^k) with these a, b, k equals it, and the product
// fits a signed 64-bit integer.
//  - Y = floor((73 n + 1402500) / 85000) for n = 299 R + 587 G + 114 B in 0..255000;
//  - U = floor((56 s + 29032005) / 225930) for s = 1000 (B0 + B1) - (n0 + n1) in -451860..451860;
//  - V = floor((112 s + 45940035) / 357510) for s = 1000 (R0 + R1) - (n0 + n1) in
//    -357510..357510.
// U and V stay within 16..240 over those ranges, so they need no clamp.
constexpr int64_t kYMul = 3688619, kYAdd = (int64_t{16} << 32) + (int64_t{1} << 31);
constexpr int64_t kUMul = 17033110, kVMul = 21528297, kUvAdd = 8830452760575;
constexpr int kYShift = 32, kUvShift = 36;
// kUvAdd = 2056 2^32 - 1, so a step may take the high half of the bare product P = s mul and add
// 2056 to it: floor((P + kUvAdd) / 2^32) = floor((P - 1) / 2^32) + 2056, which is
// floor(P / 2^32) + 2056 but where P is a multiple of 2^32, in these ranges only at s = 0; there
// the two are 2055 and 2056, both 16 128 + (0..15), the same U or V after the shift by 4. The high
// halves lie within -1793..1792, inside signed 16 bits.
constexpr int16_t kUvAddHigh = 2056;
static_assert(kUvAdd == int64_t{kUvAddHigh} * (int64_t{1} << 32) - 1, "kUvAdd is 2056 2^32 - 1");
