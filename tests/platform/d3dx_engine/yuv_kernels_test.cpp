// The YUV row kernels against an integer oracle written from the BT.601 definitions, over
// every (Y, U, V) triple, in both byte orders and every kernel level this machine runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3dx/engine/engine_testing.h"
#include "platform/d3dx/engine/portable_yuv_rows.h"
#include "platform/d3dx/engine/yuv_kernels.h"
#include "platform/d3dx/format_table.h"

namespace {

// round(255 clamp(t / d)) with ties upwards, in exact integers.
uint32_t ExactUnit(int64_t t, int64_t d) {
    const int64_t clamped = t < 0 ? 0 : (t > d ? d : t);
    return static_cast<uint32_t>((255 * clamped * 2 + d) / (2 * d));
}

// R, G, B of (Y, U, V) at bits 16, 8, 0: (Y - 16) / 219 + 1.402 (V - 128) / 224 etc., over common
// denominators.
uint32_t ExactArgb(int64_t y, int64_t u, int64_t v) {
    y -= 16, u -= 128, v -= 128;
    // R' = y / 219 + 1.402 v / 224 = (224000 y + 307038 v) / 49056000
    const uint32_t r = ExactUnit(224000 * y + 307038 * v, 49056000);
    const uint32_t b = ExactUnit(224000 * y + 388068 * u, 49056000);
    // G' = (L - 0.299 R' - 0.114 B') / 0.587 with L = y / 219
    const int64_t num = 587000 * 224 * y - 299 * 307038 * v - 114 * 388068 * u;
    const uint32_t g = ExactUnit(num, 587LL * 49056000);
    return r << 16 | g << 8 | b;
}

int64_t FloorDiv(int64_t x, int64_t d) { return x >= 0 ? x / d : -((-x + d - 1) / d); }

// The portable decoding tables against the chroma terms' exact quotients and floor(n / 73):
// for every U, V each table sum is 28729 times the exact term, and for every Y each channel's
// index lies inside the clamp table and gives clamp(floor((85 Y + c) / 73)).
TEST(YuvKernels, DecodeTablesGiveEveryChannelExactly) {
    using kernels_portable::kYuvClampSize;
    using kernels_portable::kYuvDecode;
    using kernels_portable::kYuvFineSize;
    uint32_t mismatches = 0;
    for (int64_t uv = 0; uv < 65536; ++uv) {
        const int64_t u = (uv >> 8) - 128, v = (uv & 255) - 128;
        const kernels_portable::YuvBySample& bu = kYuvDecode.byU[u + 128];
        const kernels_portable::YuvBySample& bv = kYuvDecode.byV[v + 128];
        const uint32_t fine = static_cast<uint32_t>(bu.fine + bv.fine) >> 21;
        ASSERT_LT(fine, kYuvFineSize);
        const int64_t terms[3] = {bv.rb, bu.g + bv.g + kYuvDecode.fine[fine], bu.rb};
        const int64_t exact[3] = {
            FloorDiv(2609823 * v + 817600, 22400) - 1360,
            FloorDiv(479931200 - 780337077 * v - 376037892 * u, 13148800) - 1360,
            FloorDiv(3298578 * u + 817600, 22400) - 1360};
        for (int c = 0; c < 3; ++c) {
            if (terms[c] != 28729 * exact[c] && ++mismatches <= 5)
                ADD_FAILURE() << "U " << u + 128 << " V " << v + 128 << " channel " << c;
            for (int64_t y = 0; y < 256; ++y) {
                const int64_t sum = kYuvDecode.luma[y] + terms[c];
                ASSERT_GE(sum, 0);
                ASSERT_LT(sum, int64_t{1} << 31);
                const uint64_t index = static_cast<uint64_t>(sum) >> 21;
                ASSERT_LT(index, kYuvClampSize);
                const int64_t q = FloorDiv(85 * y + exact[c], 73);
                const int64_t want = q < 0 ? 0 : (q > 255 ? 255 : q);
                if (kYuvDecode.clamp[index] != want && ++mismatches <= 5)
                    ADD_FAILURE() << "Y " << y << " U " << u + 128 << " V " << v + 128;
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(YuvKernels, DecodeEveryYuvTripleExactly) {
    // One row per (U, V): macropixels carrying Y = 2k and 2k + 1 (mod 256). 263 pixels give
    // every Y, sixteen steps of sixteen pixels, three macropixels after them and an odd pixel;
    // 33 pixels end on a lone odd pixel after whole steps (and whole blocks of 16 macropixels);
    // 49 pixels are three steps, the last one after a turn of two (the AVX2 loop takes two a
    // turn), and an odd pixel; 13 pixels are a row shorter than a step.
    constexpr uint32_t kMacropixels = 132;
    for (const uint32_t width : {263u, 33u, 49u, 13u}) {
        for (const D3DX_SURFACEFORMAT format : {D3DX_SF_YUY2, D3DX_SF_UYVY}) {
            const FormatInfo& info = *FindFormat(format);
            for (const KernelLevel level : MachineKernelLevels()) {
                SCOPED_TRACE(testing::Message() << info.name << " level " << static_cast<int>(level)
                                                << " width " << width);
                uint8_t row[4 * kMacropixels];
                uint32_t words[2 * kMacropixels + 1];
                uint32_t mismatches = 0;
                for (uint32_t uv = 0; uv < 65536; ++uv) {
                    const uint32_t u = uv >> 8, v = uv & 255;
                    for (uint32_t k = 0; k < kMacropixels; ++k) {
                        const uint32_t y0 = (2 * k) & 255, y1 = (2 * k + 1) & 255;
                        const uint32_t word = y0 << info.r.shift | u << info.g.shift |
                                              y1 << info.b.shift | v << info.a.shift;
                        std::memcpy(row + 4 * k, &word, 4);
                    }
                    // Opaque (A8R8G8B8) and zero (X8R8G8B8) alpha in turn.
                    const uint32_t alpha = uv % 2 != 0 ? 0xFF000000u : 0;
                    words[width] = 0x12345678;
                    YuvRowToArgbWords(info, row, width, alpha, reinterpret_cast<uint8_t*>(words),
                                      level);
                    for (uint32_t x = 0; x < width; ++x) {
                        const uint32_t expected = alpha | ExactArgb(x & 255, u, v);
                        if (words[x] != expected && ++mismatches <= 5) {
                            ADD_FAILURE()
                                << "Y " << (x & 255) << " U " << u << " V " << v << " x " << x
                                << ": " << std::hex << words[x] << " expected " << expected;
                        }
                    }
                    ASSERT_EQ(words[width], 0x12345678u) << "wrote past the row";
                }
                EXPECT_EQ(mismatches, 0u);
            }
        }
    }
}

}  // namespace
