// Exact integer forms of the unorm arithmetic the fast kernels do: floor(y / d) for every y
// up to a bound as ((y >> pre) * mul) >> shift in 32 or 64 bits, and from it the rescale of
// an n-bit channel to m bits, round(v * (2^m - 1) / (2^n - 1)), as (v * mul + add) >> shift.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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
// (v * mul + add) >> shift with v * mul + add below 2^16, so a vector unit does it with one
// 16-bit multiply, an add and a shift. Such a form exists for every pair of 1 to 8 bits (a
// test checks each for every value); mul is the floor or the ceiling of 2^shift * M / N.
struct Rescale16 {
    uint16_t mul = 0, add = 0;
    uint32_t shift = 0;
    bool valid = false;
};

constexpr Rescale16 MakeRescale16(uint32_t from, uint32_t to) {
    Rescale16 r;
    if (from == 0 || to == 0 || from > 8 || to > 8) return r;
    const int64_t n = (int64_t{1} << from) - 1, m = (int64_t{1} << to) - 1;
    for (uint32_t s = 0; s <= 16; ++s) {
        const int64_t scaled = m * (int64_t{1} << s);
        for (int64_t mul = scaled / n; mul <= scaled / n + 1; ++mul) {
            if (mul <= 0 || n * mul >= 65536) continue;
            // Every v needs floor((v * mul + add) / 2^s) = its exact value e: add in
            // [e * 2^s - v * mul, (e + 1) * 2^s - v * mul - 1].
            int64_t low = 0, high = 65535;
            for (int64_t v = 0; v <= n; ++v) {
                const int64_t e = (2 * v * m + n) / (2 * n);
                low = std::max(low, e * (int64_t{1} << s) - v * mul);
                high = std::min(high, (e + 1) * (int64_t{1} << s) - v * mul - 1);
            }
            if (low <= high && n * mul + low < 65536) {
                return Rescale16{static_cast<uint16_t>(mul), static_cast<uint16_t>(low), s, true};
            }
        }
    }
    return r;
}

// A rescale as a 16-bit high-half multiply, found by search: floor((lane(x) + add) * mul / unit)
// = exact(x) for every x in 0..last, with lane(x) + add and mul below 2^16 (so vector units do it
// with an add and a vpmulhuw). For each x the exact value e needs
// e * unit <= (lane(x) + add) * mul < (e + 1) * unit: an interval of mul; the search takes the
// smallest add below `adds` whose intervals over all x meet, and the least mul in them.
struct HighHalf16 {
    uint16_t add = 0, mul = 0;
    bool valid = false;
};

template <class Exact, class Lane>
constexpr HighHalf16 FindHighHalf16(int64_t last, int64_t adds, int64_t unit, Exact exact,
                                    Lane lane) {
    for (int64_t add = 0; add < adds; ++add) {
        int64_t low = 1, high = 65535;
        for (int64_t x = 0; x <= last && low <= high; ++x) {
            const int64_t e = exact(x), v = lane(x) + add;
            if (v > 65535) high = 0;
            if (v == 0) {
                if (e != 0) high = 0;
                continue;
            }
            low = std::max(low, (e * unit + v - 1) / v);
            high = std::min(high, ((e + 1) * unit + v - 1) / v - 1);
        }
        if (low <= high) {
            return HighHalf16{static_cast<uint16_t>(add), static_cast<uint16_t>(low), true};
        }
    }
    return HighHalf16{};
}

// An 8-bit channel narrowed to `to` bits by a high-half multiply, the result `pre` bits up with
// junk below: floor((x + add) * mul / 2^16) = round(x * (2^to - 1) / 255) * 2^pre + r,
// 0 <= r < 2^pre, for every x of 8 bits (so a mask of the `to` bits at `pre` extracts it; with
// pre 0 there is no junk). It is floor((x + add) * mul / 2^(16 + pre)) = the exact value, since
// floor(floor(y) / 2^pre) = floor(y / 2^pre): the search with unit 2^(16 + pre). Such a form
// exists for 1 to 8 bits with pre up to 8 - to (a test checks each for every value).
using Narrow16 = HighHalf16;

constexpr Narrow16 MakeNarrow16(uint32_t to, uint32_t pre) {
    if (to == 0 || to > 8 || pre + to > 8) return Narrow16{};
    const int64_t m = (int64_t{1} << to) - 1;
    return FindHighHalf16(
        255, 256, int64_t{1} << (16 + pre), [m](int64_t x) { return (2 * x * m + 255) / 510; },
        [](int64_t x) { return x; });
}

// An n-bit channel widened to 8 bits by a high-half multiply, the channel `at` bits up in its
// lane and the rest of the lane 0: floor((x * 2^at + add) * mul / 2^16) =
// round(x * 255 / (2^n - 1)) for every x of n bits, with add below 2^at (so it stays below the
// channel). Not every place has a form (5 bits at the top of the lane, at 11, have none; at 10
// they have): a test checks every one that is valid for every value.
using Widen16 = HighHalf16;

constexpr Widen16 MakeWiden16(uint32_t from, uint32_t at) {
    if (from == 0 || from > 8 || at + from > 16) return Widen16{};
    const int64_t n = (int64_t{1} << from) - 1;
    return FindHighHalf16(
        n, int64_t{1} << at, int64_t{1} << 16,
        [n](int64_t x) { return (2 * x * 255 + n) / (2 * n); },
        [at](int64_t x) { return x << at; });
}

// The constant c with which pavgw, (a + c + 1) >> 1, takes an even lane a = x * 2^(at + 1) to
// x * 2^at + add: the shift down by one and the add of a Widen16 form at `at` in one instruction
// (add < 2^at, so c < 2^16).
constexpr uint16_t AverageConstant(uint16_t add) {
    return static_cast<uint16_t>(add == 0 ? 0 : 2 * add - 1);
}

// The next float up from a finite float of at least 0: its bit pattern plus one. No library
// call: the 32-bit build's nextafterf uses instructions beyond the Pentium.
inline float NextFloatUp(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    ++bits;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The sign of f * factor - num / 2^log2den for a float f >= 0 (finite, not a denormal unless 0),
// factor < 2^40, exactly, in integers: the same under every x87 precision (where a double
// product would be rounded to a float at single precision).
inline int CompareFloatProduct(float f, uint64_t factor, uint64_t num, int log2den) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    if (bits == 0 || factor == 0) return num == 0 ? 0 : -1;
    // f * factor = a * 2^t, compared with num.
    const uint64_t a = (uint64_t{bits & 0x7FFFFFu} | 0x800000u) * factor;
    const int t = static_cast<int>(bits >> 23) - 150 + log2den;
    auto compare = [](uint64_t x, int shift, uint64_t y) {  // sign of x - y * 2^shift, shift >= 0
        const uint64_t whole = shift >= 64 ? 0 : x >> shift;
        const uint64_t rest = shift >= 64 ? x : x & ((uint64_t{1} << shift) - 1);
        if (whole != y) return whole > y ? 1 : -1;
        return rest != 0 ? 1 : 0;
    };
    return t >= 0 ? -compare(num, t, a) : compare(a, -t, num);
}
