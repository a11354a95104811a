// One pixel as the converter carries it from unpack to pack: normalised RGBA in [0, 1].
#pragma once

#include <cstdint>

struct Rgba {
    float r, g, b, a;
};

// v >= 0 rounded to the nearest integer, halves up. No library call, and exact also where
// floats are evaluated in extended precision (x87).
inline uint32_t RoundToNearest(float v) {
    const auto whole = static_cast<int32_t>(v);
    return static_cast<uint32_t>(whole + (v - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
