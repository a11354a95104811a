// Surface geometry: size changes under point and linear filtering, odd widths, padded and
// negative pitches, and the errors the converter answers with.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3dx/engine/dxt.h"
#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

// A8R8G8B8 pixel values that name their own position.
uint32_t Tag(uint32_t x, uint32_t y) { return 0xFF000000u | (x << 8) | y; }

TestSurface Tagged(uint32_t width, uint32_t height) {
    TestSurface s(D3DX_SF_A8R8G8B8, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) s.Write(x, y, Tag(x, y));
    }
    return s;
}

// Point sampling takes the source pixel under each target pixel's centre:
// floor((i + 0.5) * source / target).
TEST(ConvertLayout, PointSamplingPicksTheNearestPixel) {
    struct Case {
        uint32_t sw, sh, tw, th;
        std::vector<uint32_t> xs, ys;  // source column of each target column, row of each row
    } cases[] = {
        {3, 2, 6, 4, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1}},  // doubled
        {4, 4, 2, 2, {1, 3}, {1, 3}},                    // halved
        {3, 3, 2, 1, {0, 2}, {1}},                       // 3 to 2, 3 to 1
        {5, 1, 3, 2, {0, 2, 4}, {0, 0}},
        {1, 1, 3, 2, {0, 0, 0}, {0, 0}},  // one pixel fills all
        {2, 3, 2, 3, {0, 1}, {0, 1, 2}},  // same size: a copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th);
        TestSurface source = Tagged(c.sw, c.sh);
        TestSurface target(D3DX_SF_A8R8G8B8, c.tw, c.th);
        ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_POINT), S_OK);
        for (uint32_t y = 0; y < c.th; ++y) {
            for (uint32_t x = 0; x < c.tw; ++x) {
                EXPECT_EQ(target.Read(x, y), Tag(c.xs[x], c.ys[y])) << "at " << x << "," << y;
            }
        }
    }
}

TEST(ConvertLayout, LinearFilterBlendsNeighbours) {
    TestSurface source(D3DX_SF_L8, 2, 1);
    source.Row(0)[0] = 0;
    source.Row(0)[1] = 255;
    TestSurface target(D3DX_SF_L8, 4, 1);
    // Centres at -0.25 (clamped), 0.25, 0.75 and 1.25 (clamped) source pixels.
    ASSERT_EQ(ConvertSurface(source.view, target.view, D3DX_FT_LINEAR), S_OK);
    EXPECT_EQ(target.Read(0, 0), 0u);
    EXPECT_EQ(target.Read(1, 0), 64u);
    EXPECT_EQ(target.Read(2, 0), 191u);
    EXPECT_EQ(target.Read(3, 0), 255u);

    // Vertically through a DXT source: the two rows blended lie in different blocks.
    TestSurface dxt(D3DX_SF_DXT1, 4, 8);
    const Dxt1Block black{{0, 0}, 0}, white{{0xFFFF, 0xFFFF}, 0};
    std::memcpy(dxt.Row(0), &black, sizeof black);
    std::memcpy(dxt.Row(1), &white, sizeof white);
    TestSurface column(D3DX_SF_A8R8G8B8, 1, 2);
    ASSERT_EQ(ConvertSurface(dxt.view, column.view, D3DX_FT_DEFAULT), S_OK);
    // Centres at source rows 1.5 (black) and 5.5 (white).
    EXPECT_EQ(column.Read(0, 0), 0xFF000000u);
    EXPECT_EQ(column.Read(0, 1), 0xFFFFFFFFu);
    TestSurface middle(D3DX_SF_A8R8G8B8, 1, 1);  // centre at row 3.5: between rows 3 and 4
    ASSERT_EQ(ConvertSurface(dxt.view, middle.view, D3DX_FT_LINEAR), S_OK);
    EXPECT_EQ(middle.Read(0, 0), 0xFF808080u);
}

// Row padding is never written, and a negative pitch reads and writes bottom-up surfaces.
TEST(ConvertLayout, PitchesAreHonoured) {
    TestSurface source = Tagged(3, 3);
    TestSurface padded(D3DX_SF_A8R8G8B8, 3, 3, 8);
    ASSERT_EQ(ConvertSurface(source.view, padded.view, D3DX_FT_POINT), S_OK);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(padded.Read(x, y), Tag(x, y));
        for (uint32_t i = 12; i < 20; ++i) EXPECT_EQ(padded.Row(y)[i], 0xCD) << "padding";
    }

    // The same pixels stored bottom-up: bits at the last row in memory, pitch negative.
    TestSurface flipped(D3DX_SF_A8R8G8B8, 3, 3);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) flipped.Write(x, 2 - y, Tag(x, y));
    }
    SurfaceView bottomUp = flipped.view;
    bottomUp.bits = flipped.Row(2);
    bottomUp.pitch = -bottomUp.pitch;
    TestSurface target(D3DX_SF_A8R8G8B8, 3, 3);
    ASSERT_EQ(ConvertSurface(bottomUp, target.view, D3DX_FT_POINT), S_OK);
    EXPECT_EQ(target.bytes, source.bytes);

    TestSurface written(D3DX_SF_A8R8G8B8, 3, 3);
    SurfaceView writeUp = written.view;
    writeUp.bits = written.Row(2);
    writeUp.pitch = -writeUp.pitch;
    ASSERT_EQ(ConvertSurface(source.view, writeUp, D3DX_FT_POINT), S_OK);
    EXPECT_EQ(written.bytes, flipped.bytes);
}

// Widths and heights that leave a partial macropixel or block still convert every pixel.
TEST(ConvertLayout, OddSizesConvertEveryPixel) {
    struct Case {
        D3DX_SURFACEFORMAT format;
        uint32_t width, height;
        int tolerance;  // per channel, after the round trip through the format
    } cases[] = {
        {D3DX_SF_R8G8B8, 3, 1, 0}, {D3DX_SF_R5G6B5, 5, 3, 5}, {D3DX_SF_A8L8, 7, 2, 0},
        {D3DX_SF_YUY2, 3, 2, 1},   {D3DX_SF_UYVY, 5, 1, 1},   {D3DX_SF_DXT1, 5, 6, 24},
        {D3DX_SF_DXT5, 7, 5, 24},  {D3DX_SF_DXT3, 1, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << FindFormat(c.format)->name << " " << c.width << "x" << c.height);
        // Grey with a gentle gradient, so chroma sharing and block fitting stay close.
        TestSurface source(D3DX_SF_A8R8G8B8, c.width, c.height);
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                const uint32_t v = 40 + 20 * x + 10 * y;
                source.Write(x, y, 0xFF000000u | v << 16 | v << 8 | v);
            }
        }
        TestSurface middle(c.format, c.width, c.height), back(D3DX_SF_A8R8G8B8, c.width, c.height);
        ASSERT_EQ(ConvertSurface(source.view, middle.view, D3DX_FT_POINT), S_OK);
        ASSERT_EQ(ConvertSurface(middle.view, back.view, D3DX_FT_POINT), S_OK);
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    EXPECT_NEAR(ChannelOf(back.Read(x, y), ch), ChannelOf(source.Read(x, y), ch),
                                c.tolerance)
                        << "channel " << ch << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(ConvertLayout, RefusesWhatItCannotConvert) {
    TestSurface argb(D3DX_SF_A8R8G8B8, 2, 2);
    struct Case {
        const char* what;
        SurfaceView source, target;
        D3DX_FILTERTYPE filter;
        HRESULT expected;
    };
    auto view = [&](D3DX_SURFACEFORMAT format) {
        SurfaceView v = argb.view;
        v.format = format;
        return v;
    };
    SurfaceView noBits = argb.view, noWidth = argb.view, noHeight = argb.view,
                shortPitch = argb.view;
    noBits.bits = nullptr;
    noWidth.width = 0;
    noHeight.height = 0;
    shortPitch.pitch = 7;
    const Case cases[] = {
        {"palette target", argb.view, view(D3DX_SF_PALETTE8), D3DX_FT_POINT,
         D3DXERR_SURFACENOTPALETTED},
        {"palette source", view(D3DX_SF_PALETTE4), argb.view, D3DX_FT_POINT,
         D3DXERR_SURFACENOTPALETTED},
        {"depth target", argb.view, view(D3DX_SF_Z16S0), D3DX_FT_POINT, D3DXERR_UNSUPPORTEDFORMAT},
        {"depth source", view(D3DX_SF_S8Z24), argb.view, D3DX_FT_POINT, D3DXERR_UNSUPPORTEDFORMAT},
        {"unknown format", view(D3DX_SF_UNKNOWN), argb.view, D3DX_FT_POINT,
         D3DXERR_UNSUPPORTEDFORMAT},
        {"end marker", argb.view, view(D3DX_SF_TEXTUREMAX), D3DX_FT_POINT,
         D3DXERR_UNSUPPORTEDFORMAT},
        {"null bits", noBits, argb.view, D3DX_FT_POINT, D3DXERR_INVALIDPARAMETER},
        {"zero width", argb.view, noWidth, D3DX_FT_POINT, D3DXERR_INVALIDPARAMETER},
        {"zero height", noHeight, argb.view, D3DX_FT_POINT, D3DXERR_INVALIDPARAMETER},
        {"pitch shorter than a row", argb.view, shortPitch, D3DX_FT_POINT,
         D3DXERR_INVALIDPARAMETER},
        {"filter 0", argb.view, argb.view, static_cast<D3DX_FILTERTYPE>(0), D3DXERR_BADFILTERTYPE},
        {"filter 3", argb.view, argb.view, static_cast<D3DX_FILTERTYPE>(3), D3DXERR_BADFILTERTYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> before = argb.bytes;
        EXPECT_EQ(ConvertSurface(c.source, c.target, c.filter), c.expected);
        EXPECT_EQ(argb.bytes, before) << "nothing written";
    }
}

}  // namespace
