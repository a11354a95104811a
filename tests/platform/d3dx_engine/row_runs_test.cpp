// Surfaces whose rows follow one another with no gap convert as runs of whole rows of up to
// 2^18 pixels. Pictures of more pixels than a run (a last run shorter than the others, rows
// longer than a run, both directions) give at every level the bytes the same level gives row by
// row (the same picture with a gap after each row; fast_paths_test holds those to the
// reference), for a pair of each kind of loop: a packed row, a lookup table, YUV both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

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
