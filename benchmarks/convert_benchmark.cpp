// The pixel-conversion engine on a 1024x1024 A8R8G8B8 picture into the common texture
// formats. Throughput is reported in pixels (items) per second and as Mpixel/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/format_table.h"

namespace {

constexpr uint32_t kSize = 1024;

// Smooth gradients with some noise, so DXT blocks are neither flat nor random.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> pixels(size_t{kSize} * kSize);
    uint32_t seed = 1;
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t noise = (seed >> 24) & 15;
            const uint32_t r = (x / 4 + noise) & 0xFF, g = (y / 4 + noise) & 0xFF;
            const uint32_t b = ((x + y) / 8) & 0xFF, a = (255 - x / 4) & 0xFF;
            pixels[size_t{y} * kSize + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return pixels;
}

void Convert(benchmark::State& state, D3DX_SURFACEFORMAT format) {
    std::vector<uint32_t> source = Picture();
    const FormatInfo& info = *FindFormat(format);
    const uint32_t pitch = RowPitch(info, kSize);
    std::vector<uint8_t> target(size_t{pitch} * RowCount(info, kSize));
    const SurfaceView from{source.data(), static_cast<int32_t>(kSize * 4), kSize, kSize,
                           D3DX_SF_A8R8G8B8};
    const SurfaceView to{target.data(), static_cast<int32_t>(pitch), kSize, kSize, format};
    for (auto _ : state) {
        if (ConvertSurface(from, to, D3DX_FT_POINT) != S_OK) {
            state.SkipWithError("conversion failed");
            break;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const int64_t pixels = int64_t{kSize} * kSize;
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["Mpixel"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(Convert, R5G6B5, D3DX_SF_R5G6B5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, A4R4G4B4, D3DX_SF_A4R4G4B4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, L8, D3DX_SF_L8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, DXT1, D3DX_SF_DXT1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, YUY2, D3DX_SF_YUY2)->Unit(benchmark::kMillisecond);

}  // namespace
