// conversion_digest FILE: what our D3DX engine makes of fixed pseudo-random pictures, one
// line per conversion with a 64-bit FNV-1a digest of the bytes it wrote, e.g.
// "A8R8G8B8 -> D3DX_SF_DXT1 66822 blocks 00000000 66feaef0dc869744". Every format of the
// table is made from an A8R8G8B8 picture and turned back into A8R8G8B8; the DXT formats also
// from a picture of 66,822 blocks each (200,466 in all). Built for Linux and for both Windows
// builds; the Wine suite compares their files line for line, so the 32-bit build's x87
// arithmetic (compiled for the i586) is shown to give the bytes the SSE builds give,
// whichever kernels CPUID chose.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/format_table.h"

namespace {

uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
    return hash;
}

// The same bytes on every platform: a 32-bit xorshift from a fixed seed.
std::vector<uint8_t> Picture(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes(size_t{width} * height * 4);
    uint32_t state = 0x2545F491u;
    for (uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

struct Surface {
    std::vector<uint8_t> bytes;
    SurfaceView view;
};

Surface MakeSurface(const FormatInfo& info, uint32_t width, uint32_t height) {
    Surface s;
    const uint32_t pitch = RowPitch(info, width);
    s.bytes.assign(size_t{pitch} * RowCount(info, height), 0);
    s.view = {s.bytes.data(), static_cast<int32_t>(pitch), width, height, info.format};
    return s;
}

bool Convertible(const FormatInfo& info) {
    return info.kind != FormatKind::Palette && info.kind != FormatKind::Depth;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: conversion_digest FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 2;
    const FormatInfo* argb = FindFormat(D3DX_SF_A8R8G8B8);
    if (!argb) return 2;

    // Every format from a small picture, and back.
    const uint32_t side = 64;
    std::vector<uint8_t> source = Picture(side, side);
    const SurfaceView sourceView = {source.data(), static_cast<int32_t>(side * 4), side, side,
                                    D3DX_SF_A8R8G8B8};
    for (const FormatInfo& info : FormatTable()) {
        if (!Convertible(info)) continue;
        Surface made = MakeSurface(info, side, side);
        Surface back = MakeSurface(*argb, side, side);
        const HRESULT there = ConvertSurface(sourceView, made.view, D3DX_FT_POINT);
        const HRESULT home =
            there == S_OK ? ConvertSurface(made.view, back.view, D3DX_FT_POINT) : there;
        std::fprintf(
            out, "A8R8G8B8 -> %s %08lx %016llx -> A8R8G8B8 %08lx %016llx\n", info.name,
            static_cast<unsigned long>(there), static_cast<unsigned long long>(Digest(made.bytes)),
            static_cast<unsigned long>(home), static_cast<unsigned long long>(Digest(back.bytes)));
    }

    // The DXT encoders on 66,822 blocks each.
    const uint32_t width = 1036, height = 1032;
    std::vector<uint8_t> large = Picture(width, height);
    const SurfaceView largeView = {large.data(), static_cast<int32_t>(width * 4), width, height,
                                   D3DX_SF_A8R8G8B8};
    for (const FormatInfo& info : FormatTable()) {
        if (info.kind != FormatKind::Dxt) continue;
        Surface made = MakeSurface(info, width, height);
        const HRESULT result = ConvertSurface(largeView, made.view, D3DX_FT_POINT);
        std::fprintf(out, "A8R8G8B8 -> %s %u blocks %08lx %016llx\n", info.name,
                     (width / 4) * (height / 4), static_cast<unsigned long>(result),
                     static_cast<unsigned long long>(Digest(made.bytes)));
    }
    // A conversion that fails shows its code in its line, which the builds must share too.
    return std::fclose(out) == 0 ? 0 : 2;
}
