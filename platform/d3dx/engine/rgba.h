// One pixel as the converter carries it from unpack to pack: normalised RGBA in [0, 1].
#pragma once

#include <cstdint>

struct Rgba {
    float r, g, b, a;
};

// Luminance from red, green and blue as Microsoft's D3DX makes it: L = 0.2125 R + 0.7154 G +
// 0.0721 B, the weights in units of 1 / kLumaWhole (the kernels' exact integer form).
constexpr uint32_t kLumaWeight[3] = {2125, 7154, 721};
constexpr uint32_t kLumaWhole = 10000;

// v >= 0 rounded to the nearest integer, halves up. No library call, and exact also where
// floats are evaluated in extended precision (x87).
inline uint32_t RoundToNearest(float v) {
    const auto whole = static_cast<int32_t>(v);
    return static_cast<uint32_t>(whole + (v - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
