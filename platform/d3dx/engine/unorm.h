// Exact integer forms of the unorm arithmetic the fast kernels do: floor(y / d) for every y
// up to a bound as ((y >> pre) * mul) >> shift in 32 or 64 bits, and from it the rescale of
// an n-bit channel to m bits, round(v * (2^m - 1) / (2^n - 1)), as (v * mul + add) >> shift.
#pragma once

#include <cstdint>

// floor(y / d) for 0 <= y <= limit. With d = 2^pre * odd, floor(y / d) equals
// floor(floor(y / 2^pre) / odd), and floor(z * mul / 2^shift) with mul = ceil(2^shift / odd)
// equals floor(z / odd) for every z <= zmax when (mul * odd - 2^shift) * zmax < 2^shift.
struct Divider {
    uint32_t pre = 0;
    uint64_t mul = 1;
    uint32_t shift = 0;
    bool fits32 = true;  // (limit >> pre) * mul < 2^32: the 32-bit form is exact
    bool valid = false;
};

constexpr Divider MakeDivider(uint64_t d, uint64_t limit) {
    Divider div;
    while (d % 2 == 0 && d > 1) {
        d /= 2;
        ++div.pre;
    }
    const uint64_t zmax = limit >> div.pre;
    if (d == 1) {
        div.valid = true;
        div.fits32 = zmax <= 0xFFFFFFFFu;
        return div;
    }
    // The largest shift whose product still fits 32 bits, else the smallest that is exact
    // in 64 bits.
    for (int pass = 0; pass < 2 && !div.valid; ++pass) {
        const uint64_t cap = pass == 0 ? 0xFFFFFFFFu : ~uint64_t{0};  // zmax * mul <= cap
        for (uint32_t s = 63; s > 0 && !div.valid; --s) {
            const uint64_t p = uint64_t{1} << s;
            const uint64_t mul = p / d + 1;  // d odd > 1: 2^s / d is never whole
            const uint64_t error = mul * d - p;
            if (zmax != 0 && mul > cap / zmax) continue;
            if (error != 0 && zmax > (p - 1) / error) continue;  // error * zmax < p
            div.mul = mul;
            div.shift = s;
            div.fits32 = pass == 0;
            div.valid = true;
        }
    }
    return div;
}

// round(v * (2^to - 1) / (2^from - 1)) as (v * mul + add) >> shift, exact for every v of
// `from` bits where valid (every pair of 1 to 8 bits, most up to 16): round(v * M / N) =
// floor((v * M + (N - 1) / 2) / N) for odd N.
struct Rescale {
    uint32_t mul = 0, add = 0, shift = 0;
    bool valid = true;  // the 32-bit form exists
};

constexpr Rescale MakeRescale(uint32_t from, uint32_t to) {
    const uint64_t n = (uint64_t{1} << from) - 1, m = (uint64_t{1} << to) - 1;
    if (from == to) return Rescale{1, 0, 0, true};
    const uint64_t half = (n - 1) / 2;
    const Divider div = MakeDivider(n, n * m + half);  // n odd: pre is 0
    const bool valid = div.valid && div.fits32 && m * div.mul + half * div.mul <= 0xFFFFFFFFu;
    return Rescale{static_cast<uint32_t>(m * div.mul), static_cast<uint32_t>(half * div.mul),
                   div.shift, valid};
}

// The exact value the rescale stands for, for the tests and the plans' own checks.
constexpr uint32_t RescaleExact(uint32_t v, uint32_t from, uint32_t to) {
    const uint64_t n = (uint64_t{1} << from) - 1, m = (uint64_t{1} << to) - 1;
    return static_cast<uint32_t>((2 * v * m + n) / (2 * n));
}

// The same rescale in 16-bit lanes, for channels of up to 8 bits either side:
// ((v * mul + add) * factor) >> (16 + shift) with every operand and v * mul + add below 2^16,
// so a vector unit does it with a 16-bit multiply and a 16-bit high multiply.
struct Rescale16 {
    uint16_t mul = 0, add = 0, factor = 0;
    uint32_t shift = 0;
    bool valid = false;
};

constexpr Rescale16 MakeRescale16(uint32_t from, uint32_t to) {
    Rescale16 r;
    if (from > 8 || to > 8) return r;
    const uint32_t n = (1u << from) - 1, m = (1u << to) - 1;
    if (n == 1 || n == m) {  // an exact multiple: v * (m / n), through the high half
        r.mul = static_cast<uint16_t>(m / n * 256);
        r.factor = 256;
        r.valid = true;
        return r;
    }
    const uint32_t half = (n - 1) / 2, ymax = n * m + half;
    for (uint32_t s = 0; s < 16 && !r.valid; ++s) {
        const uint64_t p = uint64_t{1} << (16 + s);
        const uint64_t factor = p / n + 1;
        if (factor >= 65536) break;
        if ((factor * n - p) * ymax >= p) continue;
        r = Rescale16{static_cast<uint16_t>(m), static_cast<uint16_t>(half),
                      static_cast<uint16_t>(factor), s, true};
    }
    return r;
}
