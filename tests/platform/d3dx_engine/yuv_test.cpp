// YUY2 and UYVY against BT.601 as its matrix states it, in studio range, with R, G, B in
// [0, 1]:  Y = 16 + 65.481 R + 128.553 G + 24.966 B,  U = 128 - 37.797 R - 74.203 G + 112 B,
// V = 128 + 112 R - 93.786 G - 18.214 B;  and back, with y = Y - 16, u = U - 128, v = V - 128:
// R = 1.164383 y + 1.596027 v,  G = 1.164383 y - 0.391762 u - 0.812968 v,  B = 1.164383 y +
// 2.017232 u, in 0..255.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

struct Yuv {
    int y, u, v;
};

// The samples of the mean of two colours (of one colour when both are the same).
Yuv Bt601(uint32_t first, uint32_t second) {
    auto mean = [&](int ch) { return (ChannelOf(first, ch) + ChannelOf(second, ch)) / 510.0; };
    const double r = mean(1), g = mean(2), b = mean(3);
    return Yuv{int(std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b)),
               int(std::lround(128 - 37.797 * r - 74.203 * g + 112.0 * b)),
               int(std::lround(128 + 112.0 * r - 93.786 * g - 18.214 * b))};
}
Yuv Bt601(uint32_t argb) { return Bt601(argb, argb); }

// Each pair of pixels shares the chroma of its mean colour; an odd last pixel pairs with
// itself. Colours chosen so that no value lies near a rounding tie.
TEST(Yuv, PacksPairsByBt601) {
    const uint32_t pixels[5] = {0xFFFF8000, 0xFF123456, 0xFF20C040, 0xFF6080A0, 0xFFC83214};
    for (D3DX_SURFACEFORMAT format : {D3DX_SF_YUY2, D3DX_SF_UYVY}) {
        const FormatInfo& info = *FindFormat(format);
        SCOPED_TRACE(info.name);
        TestSurface source(D3DX_SF_A8R8G8B8, 5, 1), target(format, 5, 1);
        for (uint32_t x = 0; x < 5; ++x) source.Write(x, 0, pixels[x]);
        ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_POINT), S_OK);
        // Sample bytes: YUY2 is Y0 U Y1 V, UYVY is U Y0 V Y1.
        const int y0 = format == D3DX_SF_YUY2 ? 0 : 1, u = 1 - y0, y1 = y0 + 2, v = u + 2;
        for (uint32_t m = 0; m < 3; ++m) {
            SCOPED_TRACE(testing::Message() << "macropixel " << m);
            const uint32_t first = pixels[2 * m], second = pixels[std::min(2 * m + 1, 4u)];
            const uint8_t* bytes = target.Row(0) + 4 * m;
            EXPECT_EQ(bytes[y0], Bt601(first).y);
            EXPECT_EQ(bytes[y1], Bt601(second).y);
            EXPECT_EQ(bytes[u], Bt601(first, second).u);
            EXPECT_EQ(bytes[v], Bt601(first, second).v);
            if (m == 2) {
                EXPECT_EQ(bytes[u], Bt601(first).u) << "a lone pixel's own chroma";
                EXPECT_EQ(bytes[v], Bt601(first).v);
            }
        }
    }
}

TEST(Yuv, UnpacksByBt601) {
    const uint8_t samples[][4] = {// Y0 U Y1 V
                                  {16, 128, 235, 128}, {81, 90, 145, 240},  {41, 240, 170, 110},
                                  {210, 16, 60, 146},  {126, 200, 126, 60}, {0, 0, 255, 255}};
    for (const auto& s : samples) {
        SCOPED_TRACE(testing::Message()
                     << int(s[0]) << " " << int(s[1]) << " " << int(s[2]) << " " << int(s[3]));
        TestSurface source(D3DX_SF_YUY2, 2, 1), target(D3DX_SF_A8R8G8B8, 2, 1);
        std::memcpy(source.Row(0), s, 4);
        ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_POINT), S_OK);
        for (uint32_t x = 0; x < 2; ++x) {
            const double y = (x == 0 ? s[0] : s[2]) - 16.0, u = s[1] - 128.0, v = s[3] - 128.0;
            const double rgb[3] = {1.164383 * y + 1.596027 * v,
                                   1.164383 * y - 0.391762 * u - 0.812968 * v,
                                   1.164383 * y + 2.017232 * u};
            const uint32_t got = target.Read(x, 0);
            EXPECT_EQ(ChannelOf(got, 0), 255);
            for (int ch = 0; ch < 3; ++ch) {
                const double expected = std::min(255.0, std::max(0.0, rgb[ch]));
                EXPECT_NEAR(ChannelOf(got, ch + 1), expected, 1.0) << "pixel " << x << " channel "
                                                                   << "rgb"[ch];
            }
        }
    }
}

}  // namespace
