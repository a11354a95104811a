// One pixel as the converter carries it from unpack to pack: normalised RGBA in [0, 1].
#pragma once

struct Rgba {
    float r, g, b, a;
};
