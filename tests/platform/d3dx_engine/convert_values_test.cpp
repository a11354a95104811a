// Converted values: A8R8G8B8 colours into every format, values of every format back into
// A8R8G8B8, and round trips. Expected values are worked out by hand: a channel of n bits
// is round(v * (2^n - 1) / 255); luminance is round(255 (0.2125 R + 0.7154 G + 0.0721 B));
// du and dv of a channel c are trunc(M (2c - 1) + 0.5) toward zero, M = 127 for 8 bits, 15 for
// 5, and a du or dv s reads back as max(s, -M) / M in [-1, 1], the channel (max(s, -M) + M) / 2M;
// bump luminance is the alpha, and reads back into alpha alone; Y, U, V follow BT.601's matrix
// (Y = 16 + 65.481 R + 128.553 G + 24.966 B, and so on, with R, G, B in [0, 1]).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

// The four probe values, then an orange of alpha 0x40 and a dark teal of alpha 0xC0.
constexpr uint32_t kColours[6] = {0xFFFFFFFF, 0x80808080, 0x7F7F7F7F,
                                  0x00000000, 0x40FF8000, 0xC0123456};

uint32_t ConvertPixel(D3DX_SURFACEFORMAT format, uint32_t argb) {
    TestSurface source(D3DX_SF_A8R8G8B8, 1, 1);
    source.Write(0, 0, argb);
    TestSurface target(format, 1, 1);
    EXPECT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_POINT), S_OK);
    return target.Read(0, 0, format == D3DX_SF_YUY2 || format == D3DX_SF_UYVY ? 4 : 0);
}

TEST(ConvertValues, ColoursIntoEveryPackedFormat) {
    struct Case {
        D3DX_SURFACEFORMAT format;
        uint32_t expected[6];
    } cases[] = {
        {D3DX_SF_R8G8B8, {0xFFFFFF, 0x808080, 0x7F7F7F, 0, 0xFF8000, 0x123456}},
        {D3DX_SF_A8R8G8B8, {0xFFFFFFFF, 0x80808080, 0x7F7F7F7F, 0, 0x40FF8000, 0xC0123456}},
        {D3DX_SF_X8R8G8B8, {0xFFFFFF, 0x808080, 0x7F7F7F, 0, 0xFF8000, 0x123456}},
        {D3DX_SF_R5G6B5, {0xFFFF, 0x8410, 0x7BEF, 0, 0xFC00, 0x11AA}},
        {D3DX_SF_R5G5B5, {0x7FFF, 0x4210, 0x3DEF, 0, 0x7E00, 0x08CA}},
        {D3DX_SF_A1R5G5B5, {0xFFFF, 0xC210, 0x3DEF, 0, 0x7E00, 0x88CA}},
        {D3DX_SF_X4R4G4B4, {0x0FFF, 0x0888, 0x0777, 0, 0x0F80, 0x0135}},
        {D3DX_SF_A4R4G4B4, {0xFFFF, 0x8888, 0x7777, 0, 0x4F80, 0xB135}},
        {D3DX_SF_R3G3B2, {0xFF, 0x92, 0x6D, 0, 0xF0, 0x05}},
        {D3DX_SF_A8, {0xFF, 0x80, 0x7F, 0, 0x40, 0xC0}},
        {D3DX_SF_L8, {0xFF, 0x80, 0x7F, 0, 0x92, 0x2F}},
        {D3DX_SF_A8L8, {0xFFFF, 0x8080, 0x7F7F, 0, 0x4092, 0xC02F}},
        {D3DX_SF_U8V8, {0x7F7F, 0x0000, 0x0000, 0x8282, 0x007F, 0xB694}},
        {D3DX_SF_U5V5L6, {0xFDEF, 0x8000, 0x7C00, 0x0252, 0x400F, 0xBF14}},
        {D3DX_SF_U8V8L8, {0xFF7F7F, 0x800000, 0x7F0000, 0x008282, 0x40007F, 0xC0B694}},
        {D3DX_SF_YUY2, {0x80EB80EB, 0x807E807E, 0x807D807D, 0x80108010, 0xC1923592, 0x6F379437}},
        {D3DX_SF_UYVY, {0xEB80EB80, 0x7E807E80, 0x7D807D80, 0x10801080, 0x92C19235, 0x376F3794}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message()
                         << FindFormat(c.format)->name << " from 0x" << std::hex << kColours[i]);
            const uint32_t got = ConvertPixel(c.format, kColours[i]);
            EXPECT_EQ(got, c.expected[i]) << std::hex << "got 0x" << got;
        }
    }
}

// A 1x1 source fills a whole 4x4 block; the block is written as two 64-bit halves (DXT1
// has only the first). One colour needs one endpoint, so c0 == c1 and every index is 0,
// except for DXT1's transparent pixels (alpha below 0.5), whose index is 3.
TEST(ConvertValues, ColoursIntoDxtBlocks) {
    struct Case {
        D3DX_SURFACEFORMAT format;
        uint32_t colour;
        uint64_t first, second;
    } cases[] = {
        {D3DX_SF_DXT1, 0xFFFFFFFF, 0x00000000FFFFFFFF, 0},
        {D3DX_SF_DXT1, 0x80808080, 0x0000000084108410, 0},
        {D3DX_SF_DXT1, 0x7F7F7F7F, 0xFFFFFFFF7BEF7BEF, 0},
        {D3DX_SF_DXT1, 0x00000000, 0xFFFFFFFF00000000, 0},
        {D3DX_SF_DXT1, 0x40FF8000, 0xFFFFFFFFFC00FC00, 0},
        {D3DX_SF_DXT1, 0xC0123456, 0x0000000011AA11AA, 0},
        {D3DX_SF_DXT3, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x00000000FFFFFFFF},
        {D3DX_SF_DXT3, 0x80808080, 0x8888888888888888, 0x0000000084108410},
        {D3DX_SF_DXT3, 0x7F7F7F7F, 0x7777777777777777, 0x000000007BEF7BEF},
        {D3DX_SF_DXT3, 0x00000000, 0, 0},
        {D3DX_SF_DXT3, 0x40FF8000, 0x4444444444444444, 0x00000000FC00FC00},
        {D3DX_SF_DXT3, 0xC0123456, 0xBBBBBBBBBBBBBBBB, 0x0000000011AA11AA},
        {D3DX_SF_DXT5, 0xFFFFFFFF, 0xFFFF, 0x00000000FFFFFFFF},
        {D3DX_SF_DXT5, 0x80808080, 0x8080, 0x0000000084108410},
        {D3DX_SF_DXT5, 0x7F7F7F7F, 0x7F7F, 0x000000007BEF7BEF},
        {D3DX_SF_DXT5, 0x00000000, 0, 0},
        {D3DX_SF_DXT5, 0x40FF8000, 0x4040, 0x00000000FC00FC00},
        {D3DX_SF_DXT5, 0xC0123456, 0xC0C0, 0x0000000011AA11AA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << FindFormat(c.format)->name << " from 0x" << std::hex << c.colour);
        TestSurface source(D3DX_SF_A8R8G8B8, 1, 1);
        source.Write(0, 0, c.colour);
        TestSurface target(c.format, 4, 4);
        ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_POINT), S_OK);
        EXPECT_EQ(target.Block(0, 0, 0), c.first) << std::hex << target.Block(0, 0, 0);
        if (c.format != D3DX_SF_DXT1) {
            EXPECT_EQ(target.Block(0, 0, 1), c.second) << std::hex << target.Block(0, 0, 1);
        }
    }
}

TEST(ConvertValues, EveryPackedFormatIntoA8R8G8B8) {
    struct Case {
        D3DX_SURFACEFORMAT format;
        uint32_t stored;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {D3DX_SF_R8G8B8, 0x123456, 0xFF123456, "no alpha reads as 1"},
        {D3DX_SF_X8R8G8B8, 0xAB123456, 0xFF123456, "the X byte is ignored"},
        {D3DX_SF_R5G6B5, 0x8410, 0xFF848284, "16/31 and 32/63 of 255, rounded"},
        {D3DX_SF_R5G6B5, 0xFFFF, 0xFFFFFFFF, "full scale"},
        {D3DX_SF_R5G5B5, 0x8000, 0xFF000000, "the top bit is unused"},
        {D3DX_SF_A1R5G5B5, 0x4210, 0x00848484, "alpha bit clear"},
        {D3DX_SF_A1R5G5B5, 0xC210, 0xFF848484, "alpha bit set"},
        {D3DX_SF_X4R4G4B4, 0xF777, 0xFF777777, "the X nibble is ignored"},
        {D3DX_SF_A4R4G4B4, 0x7A5F, 0x77AA55FF, "a nibble n is n * 17"},
        {D3DX_SF_R3G3B2, 0x92, 0xFF9292AA, "4/7 and 2/3 of 255"},
        {D3DX_SF_A8, 0x80, 0x80000000, "alpha only: colour reads 0"},
        {D3DX_SF_L8, 0x80, 0xFF808080, "luminance into red, green, blue"},
        {D3DX_SF_A8L8, 0x7F80, 0x7F808080, "luminance and alpha"},
        {D3DX_SF_U8V8, 0x0000, 0xFF8080FF,
         "zero du/dv is mid-scale, 127.5 rounded up; blue and "
         "the absent luminance read 1"},
        {D3DX_SF_U8V8, 0x7F81, 0xFF00FFFF, "du -127 reads -1, dv +127 reads +1"},
        {D3DX_SF_U8V8, 0x8040, 0xFFC000FF,
         "du +64 is 191.75 of 255; dv -128 reads -1 as -127 does"},
        {D3DX_SF_U5V5L6, 0x8000, 0x828080FF, "du, dv 0 of 5 bits; luminance 32 of 6 in alpha"},
        {D3DX_SF_U5V5L6, 0x020F, 0x00FF00FF, "du +15 reads +1, dv -16 reads -1; luminance 0"},
        {D3DX_SF_U5V5L6, 0x0051, 0x000091FF, "du -15 reads -1; dv +2 is 144.5 of 255, rounded up"},
        {D3DX_SF_U8V8L8, 0x56B492, 0x561133FF, "du -110, dv -76; luminance in alpha, blue 1"},
        {D3DX_SF_YUY2, 0x80EB80EB, 0xFFFFFFFF, "Y 235 is white"},
        {D3DX_SF_YUY2, 0x80108010, 0xFF000000, "Y 16 is black"},
        {D3DX_SF_YUY2, 0x807E807E, 0xFF808080, "Y 126 is 128 of 255"},
        {D3DX_SF_UYVY, 0xEB80EB80, 0xFFFFFFFF, "UYVY byte order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << FindFormat(c.format)->name << " 0x" << std::hex
                                        << c.stored << ": " << c.why);
        TestSurface source(c.format, 1, 1);
        if (c.format == D3DX_SF_YUY2 || c.format == D3DX_SF_UYVY) {
            for (int i = 0; i < 4; ++i)
                source.Row(0)[i] = static_cast<uint8_t>(c.stored >> (8 * i));
        } else {
            source.Write(0, 0, c.stored);
        }
        TestSurface target(D3DX_SF_A8R8G8B8, 1, 1);
        ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_POINT), S_OK);
        EXPECT_EQ(target.Read(0, 0), c.expected) << std::hex << "got 0x" << target.Read(0, 0);
    }
}

// An 8-bit channel v into a signed field of n bits, trunc(M (2 v / 255 - 1) + 0.5) toward zero
// with M = 2^(n-1) - 1, and back to 8 bits: round((max(s, -M) + M) * 255 / (2M)), halves up.
int SignedRoundTrip(int v, int bits) {
    const int max = (1 << (bits - 1)) - 1;
    const int num = max * (2 * v - 255) * 2 + 255;  // 2 * 255 * (M (2v / 255 - 1) + 0.5)
    const int s = num / 510;                        // C++ division truncates toward zero
    const int k = std::max(s, -max) + max;
    return (k * 255 + max) / (2 * max);
}

// The four probe values go into every texture format and back. What comes back is the
// value within half a step of the format's precision, with the format's own rules for
// what it lacks: colour-only formats give alpha 255, alpha-only formats colour 0, bump formats
// blue 255 (U8V8 alpha 255 too), and DXT1 either opaque or transparent black; du and dv come
// back as the signed rules make them.
TEST(ConvertValues, ProbeValuesSurviveEveryFormat) {
    auto halfStep = [](int bits) {  // the largest error of an n-bit round trip, rounded up
        return bits == 0 || bits >= 8 ? 0 : static_cast<int>(127.5 / ((1 << bits) - 1)) + 1;
    };
    for (const FormatInfo& info : FormatTable()) {
        if (info.kind == FormatKind::Palette || info.kind == FormatKind::Depth) continue;
        for (int p = 0; p < 4; ++p) {
            const uint32_t colour = kColours[p];
            const int grey = colour & 0xFF;
            SCOPED_TRACE(testing::Message() << info.name << " with 0x" << std::hex << colour);
            const uint32_t size = info.kind == FormatKind::Dxt ? 4 : 1;
            TestSurface source(D3DX_SF_A8R8G8B8, 1, 1), middle(info.format, size, size),
                back(D3DX_SF_A8R8G8B8, 1, 1);
            source.Write(0, 0, colour);
            ASSERT_EQ(ConvertSurface(source.view, middle.view, D3DX_FT_POINT), S_OK);
            ASSERT_EQ(ConvertSurface(middle.view, back.view, D3DX_FT_POINT), S_OK);
            const uint32_t got = back.Read(0, 0);

            int expected[4] = {grey, grey, grey, grey};  // a, r, g, b
            int tolerance[4] = {0, 0, 0, 0};
            switch (info.kind) {
                case FormatKind::Rgb:
                    tolerance[1] = halfStep(info.r.bits);
                    tolerance[2] = halfStep(info.g.bits);
                    tolerance[3] = halfStep(info.b.bits);
                    break;
                case FormatKind::Bump:
                    // du and dv by the signed rules and back: exact; blue comes back 255 and the
                    // luminance (from alpha) in alpha, U8V8's absent one as 255.
                    expected[1] = SignedRoundTrip(grey, info.r.bits);
                    expected[2] = SignedRoundTrip(grey, info.g.bits);
                    expected[3] = 255;
                    if (info.b.bits == 0) {
                        expected[0] = 255;
                    } else {
                        tolerance[0] = halfStep(info.b.bits);
                    }
                    break;
                case FormatKind::Alpha:
                    expected[1] = expected[2] = expected[3] = 0;
                    break;
                case FormatKind::Yuv:
                    tolerance[1] = tolerance[2] = tolerance[3] = 1;
                    break;
                case FormatKind::Dxt:
                    tolerance[1] = tolerance[3] = halfStep(5);
                    tolerance[2] = halfStep(6);
                    if (info.format == D3DX_SF_DXT3) tolerance[0] = halfStep(4);
                    if (info.format == D3DX_SF_DXT1 && grey < 128) {
                        expected[0] = expected[1] = expected[2] = expected[3] = 0;
                    } else if (info.format == D3DX_SF_DXT1) {
                        expected[0] = 255;
                    }
                    break;
                default:
                    break;
            }
            if (info.kind != FormatKind::Dxt && info.kind != FormatKind::Alpha &&
                info.kind != FormatKind::Bump) {
                if (info.a.bits == 0 || info.kind == FormatKind::Yuv) {
                    expected[0] = 255;
                } else {
                    tolerance[0] = halfStep(info.a.bits);
                }
            }
            for (int ch = 0; ch < 4; ++ch) {
                EXPECT_LE(std::abs(ChannelOf(got, ch) - expected[ch]), tolerance[ch])
                    << "channel "
                    << "argb"[ch] << " of 0x" << std::hex << got;
            }
        }
    }
}

}  // namespace

// A surface into one of its own format and size keeps its pixels with every filter: the most
// negative bump values, which the signed rule cannot give from a normalised channel, DXT blocks
// and YUV pairs, which a decode and encode would change. The bits of no channel are cleared.
TEST(ConvertValues, ASurfaceIntoItsOwnFormatKeepsItsPixels) {
    struct Case {
        D3DX_SURFACEFORMAT format;
        uint32_t in[4];
        uint32_t out[4];
    };
    const Case cases[] = {
        {D3DX_SF_U8V8, {0x8080, 0x8180, 0x7F81, 0xFF01}, {0x8080, 0x8180, 0x7F81, 0xFF01}},
        {D3DX_SF_U5V5L6, {0x8210, 0x0421, 0xFFFF, 0x7BDE}, {0x8210, 0x0421, 0xFFFF, 0x7BDE}},
        {D3DX_SF_U8V8L8,
         {0x12FF8080, 0x34008180, 0x5680807F, 0x78C0017F},
         {0x00FF8080, 0x00008180, 0x0080807F, 0x00C0017F}},
        {D3DX_SF_X8R8G8B8,
         {0xAB123456, 0xFFFFFFFF, 0x00000000, 0x7F808182},
         {0x00123456, 0x00FFFFFF, 0x00000000, 0x00808182}},
        {D3DX_SF_YUY2,
         {0x80FF8000, 0x10EB40F0, 0x80FF8000, 0x10EB40F0},
         {0x80FF8000, 0x10EB40F0, 0x80FF8000, 0x10EB40F0}},
    };
    for (const Case& c : cases) {
        for (const D3DX_FILTERTYPE filter : {D3DX_FT_POINT, D3DX_FT_LINEAR}) {
            SCOPED_TRACE(std::string(FindFormat(c.format)->name) +
                         (filter == D3DX_FT_POINT ? ", point" : ", linear"));
            const uint32_t width = c.format == D3DX_SF_YUY2 ? 8 : 4;
            TestSurface source(c.format, width, 1);
            TestSurface target(c.format, width, 1);
            for (uint32_t i = 0; i < 4; ++i) {
                if (c.format == D3DX_SF_YUY2) {
                    for (int b = 0; b < 4; ++b)
                        source.Row(0)[4 * i + b] = static_cast<uint8_t>(c.in[i] >> (8 * b));
                } else {
                    source.Write(i, 0, c.in[i]);
                }
            }
            ASSERT_EQ(ConvertSurface(source.view, target.view, filter), S_OK);
            for (uint32_t i = 0; i < 4; ++i) {
                // YUY2: the i-th pair of pixels, four bytes.
                const uint32_t got =
                    c.format == D3DX_SF_YUY2 ? target.Read(i, 0, 4) : target.Read(i, 0);
                EXPECT_EQ(got, c.out[i])
                    << std::hex << "pixel " << i << ": 0x" << c.in[i] << " became 0x" << got;
            }
        }
    }
    // A DXT1 surface keeps its blocks, which encoding the decoded colours anew need not give.
    TestSurface source(D3DX_SF_DXT1, 8, 4);
    TestSurface target(D3DX_SF_DXT1, 8, 4);
    const uint8_t blocks[16] = {0x1F, 0x00, 0xE0, 0x07, 0x1B, 0xE4, 0x6C, 0x93,
                                0x00, 0xF8, 0x1F, 0x00, 0xFF, 0x00, 0xAA, 0x55};
    std::memcpy(source.Row(0), blocks, sizeof blocks);
    ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_LINEAR), S_OK);
    EXPECT_EQ(std::memcmp(target.Row(0), blocks, sizeof blocks), 0);
}
