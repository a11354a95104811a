// One pixel as the converter carries it from unpack to pack: normalised RGBA in [0, 1].
#pragma once

struct Rgba {
    float r, g, b, a;
};

// v in [0, 2^22) rounded to the nearest integer, ties to even, without a library call:
// after adding 1.5 * 2^23 no fraction bits are left, so the addition itself rounds.
inline float RoundToNearest(float v) {
    constexpr float kMagic = 12582912.0f;
    return (v + kMagic) - kMagic;
}
