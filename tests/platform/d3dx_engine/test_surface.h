// A surface in memory for converter tests: its bytes, and the view ConvertSurface takes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/format_table.h"

struct TestSurface {
    // Rows of RowPitch bytes plus padding; padding bytes start as 0xCD.
    TestSurface(D3DX_SURFACEFORMAT format, uint32_t width, uint32_t height, uint32_t padding = 0)
        : info(*FindFormat(format)),
          pitch(RowPitch(info, width) + padding),
          bytes(size_t{pitch} * RowCount(info, height), 0xCD) {
        view = SurfaceView{bytes.data(), static_cast<int32_t>(pitch), width, height, format};
    }

    TestSurface(const TestSurface&) = delete;  // the view points into this surface's bytes
    TestSurface(TestSurface&&) = default;

    uint8_t* Row(uint32_t band) { return bytes.data() + size_t{band} * pitch; }

    // The first `count` bytes of pixel x of a row of a byte-aligned format, little-endian.
    uint32_t Read(uint32_t x, uint32_t y, int count = 0) {
        const int n = count != 0 ? count : info.bitsPerPixel / 8;
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint32_t{Row(y)[x * n + i]} << (8 * i);
        return v;
    }
    void Write(uint32_t x, uint32_t y, uint32_t value) {
        const int n = info.bitsPerPixel / 8;
        for (int i = 0; i < n; ++i) Row(y)[x * n + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint64_t Block(uint32_t bx, uint32_t by, int half = 0) {
        uint64_t v;
        std::memcpy(&v, Row(by) + bx * info.blockBytes + 8 * half, 8);
        return v;
    }

    const FormatInfo& info;
    uint32_t pitch;
    std::vector<uint8_t> bytes;
    SurfaceView view;
};

// One A8R8G8B8 channel: 0 alpha, 1 red, 2 green, 3 blue.
inline int ChannelOf(uint32_t argb, int channel) { return (argb >> (24 - 8 * channel)) & 0xFF; }

// How many pixels of `out` (L8, or A8L8 with the source's alpha above, all ones from an
// X8R8G8B8 view) are not Microsoft's luminance of the 32-bit pixels of `argb`, floor((2125 R + 7154
// G + 721 B + 5000) / 10000), and the index of the first.
struct LumaMismatches {
    uint64_t count = 0, first = 0;
};

inline LumaMismatches CountLumaMismatches(TestSurface& argb, TestSurface& out) {
    LumaMismatches m;
    const uint32_t width = argb.view.width, pixels = width * argb.view.height;
    const int bytes = out.info.bitsPerPixel / 8;
    const bool opaque = FindFormat(argb.view.format)->a.bits == 0;  // X8R8G8B8: alpha all ones
    for (uint32_t i = 0; i < pixels; ++i) {
        const uint32_t v = argb.Read(i % width, i / width);
        const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        uint32_t want = (2125 * r + 7154 * g + 721 * b + 5000) / 10000;
        if (bytes == 2) want |= (opaque ? 0xFFu : v >> 24) << 8;
        if (out.Read(i % width, i / width) != want && m.count++ == 0) m.first = i;
    }
    return m;
}
