// The integer forms of the unorm rescale, checked for every value: the 32-bit form for
// channels of 1 to 16 bits either side where it exists (always up to 8 bits), the 16-bit-lane form
// for 1 to 8 bits, the high-half-multiply narrowing of 8 bits and widening into 8, against
// round(v * (2^m - 1) / (2^n - 1)) done with a division.
#include <gtest/gtest.h>

#include "platform/d3dx/engine/unorm.h"

namespace {

uint64_t Exact(uint64_t v, uint32_t from, uint32_t to) {
    const uint64_t n = (uint64_t{1} << from) - 1, m = (uint64_t{1} << to) - 1;
    return (2 * v * m + n) / (2 * n);  // round half up; a half never occurs for odd n
}

TEST(Unorm, RescaleIsExactForEveryValue) {
    for (uint32_t from = 1; from <= 16; ++from) {
        for (uint32_t to = 1; to <= 16; ++to) {
            SCOPED_TRACE(testing::Message() << from << " to " << to << " bits");
            const Rescale r = MakeRescale(from, to);
            if (from <= 8 && to <= 8) {
                ASSERT_TRUE(r.valid);
            }
            if (!r.valid) continue;  // the kernels take no such pair
            int wrong = 0;
            for (uint64_t v = 0; v < (uint64_t{1} << from); ++v) {
                const uint64_t product = v * r.mul + r.add;
                ASSERT_LT(product, uint64_t{1} << 32) << "v " << v << " overflows 32 bits";
                const uint32_t got = static_cast<uint32_t>(product) >> r.shift;
                if (got != Exact(v, from, to) && wrong++ < 3)
                    ADD_FAILURE() << "v " << v << ": " << got;
            }
            for (uint64_t v = 0; v < (uint64_t{1} << from); v += 1 + (v >> 4)) {
                ASSERT_EQ(RescaleExact(static_cast<uint32_t>(v), from, to), Exact(v, from, to));
            }
        }
    }
}

TEST(Unorm, Rescale16IsExactForEveryValue) {
    for (uint32_t from = 1; from <= 8; ++from) {
        for (uint32_t to = 1; to <= 8; ++to) {
            SCOPED_TRACE(testing::Message() << from << " to " << to << " bits");
            const Rescale16 r = MakeRescale16(from, to);
            ASSERT_TRUE(r.valid);
            for (uint32_t v = 0; v < (1u << from); ++v) {
                const uint32_t y = v * r.mul + r.add;
                ASSERT_LT(y, 1u << 16) << "v " << v;
                const uint32_t got = y >> r.shift;
                ASSERT_EQ(got, Exact(v, from, to)) << "v " << v;
            }
        }
    }
}

// Every 8-bit value narrowed by the high-half multiply: the `to` bits at `pre` exactly, only junk
// below them, and no lane overflows 16 bits.
TEST(Unorm, Narrow16IsExactForEveryValue) {
    for (uint32_t to = 1; to <= 8; ++to) {
        for (uint32_t pre = 0; pre + to <= 8; ++pre) {
            SCOPED_TRACE(testing::Message() << "8 to " << to << " bits, " << pre << " up");
            const Narrow16 r = MakeNarrow16(to, pre);
            ASSERT_TRUE(r.valid);
            for (uint32_t x = 0; x < 256; ++x) {
                ASSERT_LT(x + r.add, 1u << 16) << "x " << x;
                const uint32_t y = (x + r.add) * r.mul >> 16;
                ASSERT_LT(y, 1u << (to + pre)) << "x " << x;
                ASSERT_EQ(y >> pre, Exact(x, 8, to)) << "x " << x;
            }
        }
    }
    EXPECT_FALSE(MakeNarrow16(4, 5).valid);  // no room above the junk
}

// Every value of 1 to 8 bits at every place of a 16-bit lane with a high-half-multiply widening
// to 8 bits: exact, the add below the channel, nothing over 16 bits. The places the kernels of
// the 16-bit layouts take have one (5 and 6 bits in place at 5, 5 bits moved to 10, 1 bit at 15).
TEST(Unorm, Widen16IsExactForEveryValue) {
    for (uint32_t from = 1; from <= 8; ++from) {
        for (uint32_t at = 0; at + from <= 16; ++at) {
            SCOPED_TRACE(testing::Message() << from << " bits at " << at);
            const Widen16 r = MakeWiden16(from, at);
            if (!r.valid) continue;
            ASSERT_LT(r.add, 1u << at);
            for (uint32_t x = 0; x < (1u << from); ++x) {
                const uint32_t v = (x << at) + r.add;
                ASSERT_LT(v, 1u << 16) << "x " << x;
                ASSERT_EQ(v * r.mul >> 16, Exact(x, from, 8)) << "x " << x;
            }
        }
    }
    EXPECT_TRUE(MakeWiden16(5, 5).valid && MakeWiden16(6, 5).valid && MakeWiden16(5, 10).valid &&
                MakeWiden16(1, 15).valid && MakeWiden16(4, 12).valid);
    EXPECT_FALSE(MakeWiden16(5, 11).valid);  // too few steps of mul at the top of the lane
}

// (z * mul) >> shift, the product in 128 bits from 32-bit halves (a 32-bit build has no
// __int128); the low 64 bits of the result.
uint64_t WideMultiplyShift(uint64_t z, uint64_t mul, unsigned shift) {
    const uint64_t z0 = z & 0xFFFFFFFFu, z1 = z >> 32, m0 = mul & 0xFFFFFFFFu, m1 = mul >> 32;
    const uint64_t p00 = z0 * m0, p01 = z0 * m1, p10 = z1 * m0, p11 = z1 * m1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    const uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    if (shift == 0) return low;
    if (shift < 64) return (low >> shift) | (high << (64 - shift));
    return high >> (shift - 64);
}

// The SSE2 nibble widening multiplies a 16-bit lane holding two nibbles (bits 0-3 and 8-11) by 17:
// for every lane of two nibbles the low 16 bits of the product are both nibbles widened,
// round(n * 255 / 15), in their bytes (no carry from the low byte into the high).
TEST(Unorm, NibblePairTimes17WidensBothNibbles) {
    for (uint32_t high = 0; high < 16; ++high) {
        for (uint32_t low = 0; low < 16; ++low) {
            const uint32_t lane = (high << 8 | low) * 17 & 0xFFFF;
            ASSERT_EQ(lane & 0xFF, Exact(low, 4, 8)) << "low " << low;
            ASSERT_EQ(lane >> 8, Exact(high, 4, 8)) << "high " << high;
        }
    }
}

// A field moved to the top of its lane (nothing below it) and averaged with AverageConstant of
// the add of its Widen16 form one place lower: every value lands on that form's lane, and widens
// exactly. The SSE2 steps take 5-bit fields this way (blue from bit 0, red of R5G6B5 at 11).
TEST(Unorm, AverageTakesAFieldFromTheTopToItsWiden16Form) {
    for (uint32_t from = 2; from <= 8; ++from) {
        const uint32_t top = 16 - from;
        const Widen16 r = MakeWiden16(from, top - 1);
        if (!r.valid) continue;
        SCOPED_TRACE(testing::Message() << from << " bits from " << top);
        const uint32_t c = AverageConstant(r.add);
        for (uint32_t x = 0; x < (1u << from); ++x) {
            const uint32_t lane = ((x << top) + c + 1) >> 1;  // pavgw, in 17 bits
            ASSERT_EQ(lane, (x << (top - 1)) + r.add) << "x " << x;
            ASSERT_EQ(lane * r.mul >> 16, Exact(x, from, 8)) << "x " << x;
        }
    }
    EXPECT_TRUE(MakeWiden16(5, 10).valid);  // the place the 5-bit fields take
}

// floor(y / d) for every y up to the limit, for the divisors the luminance plans use
// (1000 times the channels' common denominator, reduced) and a few more.
TEST(Unorm, DividerIsExactUpToItsLimit) {
    struct Case {
        uint64_t d, limit;
    } cases[] = {{1000, 255500}, {255, 65152}, {1953000, 255 * 1953000 + 976500},
                 {3, 1 << 20},   {7, 1 << 22}, {125, 40000},
                 {1, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " limit " << c.limit);
        const Divider div = MakeDivider(c.d, c.limit);
        ASSERT_TRUE(div.valid);
        const uint64_t step = c.limit / 3000000 + 1;  // every y of the small limits
        for (uint64_t y = 0; y <= c.limit; y += step) {
            const uint64_t z = y >> div.pre;
            const uint64_t got = div.fits32
                                     ? (uint64_t{static_cast<uint32_t>(z * div.mul)} >> div.shift)
                                     : WideMultiplyShift(z, div.mul, div.shift);
            if (div.fits32) {
                ASSERT_LT(z * div.mul, uint64_t{1} << 32);
            }
            ASSERT_EQ(got, y / c.d) << "y " << y;
        }
    }
}

}  // namespace
