// Surfaces whose rows follow one another with no gap convert as runs of whole rows of up to
// 2^18 pixels. Pictures of more pixels than a run (a last run shorter than the others, rows
// longer than a run, both directions) give at every level the bytes the same level gives row by
// row (the same picture with a gap after each row; fast_paths_test holds those to the
// reference), for a pair of each kind of loop: a packed row, a lookup table, YUV both ways. And
// rows at every offset from a vector boundary through the steps that align their stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/d3dx/engine/engine_testing.h"
#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

struct Picture {
    uint32_t width, height;
    bool bottomUp;  // both surfaces
};

void TurnUpsideDown(TestSurface& surface) {
    surface.view.bits = surface.Row(surface.view.height - 1);
    surface.view.pitch = -surface.view.pitch;
}

TEST(RowRuns, RunsOfRowsGiveTheBytesOfRowByRow) {
    const std::pair<D3DX_SURFACEFORMAT, D3DX_SURFACEFORMAT> pairs[] = {
        {D3DX_SF_A8R8G8B8, D3DX_SF_R5G6B5},  // a packed row
        {D3DX_SF_R3G3B2, D3DX_SF_A8R8G8B8},  // a lookup table
        {D3DX_SF_YUY2, D3DX_SF_A8R8G8B8},
        {D3DX_SF_A8R8G8B8, D3DX_SF_UYVY},
    };
    const Picture pictures[] = {
        {600, 500, false},   // runs of 436 rows and a last one of 64
        {600, 500, true},    // the same walked up from the last row
        {270002, 2, false},  // rows longer than a run: one a run
    };
    constexpr uint32_t kGap = 4;
    std::mt19937 random(2027);
    for (const auto& [from, to] : pairs) {
        for (const Picture& p : pictures) {
            TestSurface source(from, p.width, p.height), gapped(from, p.width, p.height, kGap);
            for (uint8_t& b : source.bytes) b = static_cast<uint8_t>(random());
            const uint32_t sourceBytes = source.pitch,
                           targetBytes = RowPitch(*FindFormat(to), p.width);
            for (uint32_t y = 0; y < p.height; ++y) {
                std::memcpy(gapped.Row(y), source.Row(y), sourceBytes);
            }
            if (p.bottomUp) {
                TurnUpsideDown(source);
                TurnUpsideDown(gapped);
            }
            for (const KernelLevel level : MachineKernelLevels()) {
                SCOPED_TRACE(std::string(source.info.name) + " to " + FindFormat(to)->name + ", " +
                             std::to_string(p.width) + "x" + std::to_string(p.height) +
                             (p.bottomUp ? " bottom-up, " : ", ") + KernelLevelName(level));
                TestSurface runs(to, p.width, p.height), rows(to, p.width, p.height, kGap);
                if (p.bottomUp) {
                    TurnUpsideDown(runs);
                    TurnUpsideDown(rows);
                }
                KernelRun ranRuns, ranRows;
                ASSERT_EQ(
                    ConvertSurfaceAtLevel(source.view, runs.view, D3DX_FT_POINT, level, &ranRuns),
                    S_OK);
                ASSERT_EQ(
                    ConvertSurfaceAtLevel(gapped.view, rows.view, D3DX_FT_POINT, level, &ranRows),
                    S_OK);
                ASSERT_NE(ranRuns.family, nullptr) << "the general path ran";
                EXPECT_STREQ(ranRuns.kernel, ranRows.kernel);
                EXPECT_EQ(ranRuns.level, ranRows.level);
                uint32_t differ = 0, first = 0;
                for (uint32_t y = 0; y < p.height; ++y) {
                    if (std::memcmp(runs.Row(y), rows.Row(y), targetBytes) != 0 && differ++ == 0) {
                        first = y;
                    }
                }
                EXPECT_EQ(differ, 0u) << "rows differ, the first stored row " << first;
            }
        }
    }
}

}  // namespace

// The vector steps start at the target's vector boundaries: rows whose target starts at each
// byte offset from a 64-byte boundary, every value of each byte, through each level's steps of
// the byte, mask and spread rows, give the reference's bytes.
TEST(RowRuns, EveryTargetOffsetGivesTheReferenceBytes) {
    const std::pair<D3DX_SURFACEFORMAT, D3DX_SURFACEFORMAT> pairs[] = {
        {D3DX_SF_A8R8G8B8, D3DX_SF_A8},       {D3DX_SF_X8R8G8B8, D3DX_SF_A8R8G8B8},
        {D3DX_SF_A8R8G8B8, D3DX_SF_X8R8G8B8}, {D3DX_SF_A8, D3DX_SF_A8R8G8B8},
        {D3DX_SF_L8, D3DX_SF_A8R8G8B8},
    };
    constexpr uint32_t kWidth = 300;  // vector steps and a tail
    for (const auto& [from, to] : pairs) {
        TestSurface source(from, kWidth, 1);
        for (size_t i = 0; i < source.bytes.size(); ++i) {
            source.bytes[i] = static_cast<uint8_t>(i / 4 * 5 + i % 4 * 67);
        }
        TestSurface reference(to, kWidth, 1);
        ASSERT_EQ(ConvertSurfaceReference(source.view, reference.view, D3DX_FT_POINT), S_OK);
        const uint32_t rowBytes = reference.pitch;
        for (const KernelLevel level : MachineKernelLevels()) {
            for (uint32_t offset = 0; offset < 64; ++offset) {
                SCOPED_TRACE(std::string(source.info.name) + " to " + reference.info.name +
                             ", offset " + std::to_string(offset) + ", " + KernelLevelName(level));
                std::vector<uint8_t> space(rowBytes + 128, 0xCD);
                const uintptr_t base = reinterpret_cast<uintptr_t>(space.data());
                uint8_t* row = space.data() + (64 - base % 64) % 64 + offset;
                const SurfaceView target{row, static_cast<int32_t>(rowBytes), kWidth, 1, to};
                ASSERT_EQ(ConvertSurfaceAtLevel(source.view, target, D3DX_FT_POINT, level), S_OK);
                EXPECT_EQ(std::memcmp(row, reference.bytes.data(), rowBytes), 0);
                size_t outside = 0;
                for (size_t i = 0; i < space.size(); ++i) {
                    const bool inside =
                        space.data() + i >= row && space.data() + i < row + rowBytes;
                    outside += !inside && space[i] != 0xCD;
                }
                EXPECT_EQ(outside, 0u) << "bytes written outside the row";
            }
        }
    }
}
