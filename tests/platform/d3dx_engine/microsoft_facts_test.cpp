// Facts of Microsoft's D3DX: inputs and the values Microsoft's library gives for them, as the
// public test suite of another D3DX implementation records them from runs of Microsoft's D3DX 9
// (D3DXLoadSurfaceFromMemory, no filter) on Windows. They are the only published evidence of
// what D3DX's conversions give, and our D3DX answers as they do: through the general path and
// through the kernels of each instruction set.
//
// The A8R8G8B8 sources are the values as A8R8G8B8 words (the suite stores some of them in
// A8B8G8R8 byte order). The suite's R3G3B2 colours come from A8R3G3B2 pixels, whose low byte is
// an R3G3B2 pixel; D3DX 7 has no A8R3G3B2, so the facts are the colours, and our R3G3B2, which
// has no alpha, gives alpha 0xFF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3dx/engine/engine_testing.h"
#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

struct Fact {
    D3DX_SURFACEFORMAT source;
    uint32_t in[4];
    D3DX_SURFACEFORMAT target;
    uint32_t out[4];
    const char* what;
};

// clang-format off
constexpr Fact kFacts[] = {
    // Luminance: round(255 (0.2125 R + 0.7154 G + 0.0721 B)), R, G, B as fractions of their maximum.
    {D3DX_SF_A1R5G5B5, {0x46B5, 0x99C8, 0x06A2, 0x9431}, D3DX_SF_A8L8, {0x00A6, 0xFF62, 0x007F, 0xFF19}, "luminance weights, 5-bit channels"},
    {D3DX_SF_R5G6B5,   {0x9EF6, 0x658D, 0x0AEE, 0x42EE}, D3DX_SF_A8L8, {0xFFCE, 0xFF9C, 0xFF4D, 0xFF59}, "luminance weights, 5- and 6-bit channels"},
    {D3DX_SF_A8R8G8B8, {0xC3F04C39, 0x2392E85A, 0x09FD97B1, 0x8DF62BC3}, D3DX_SF_A8L8, {0xC36D, 0x23CB, 0x09AF, 0x8D61}, "luminance weights, 8-bit channels"},
    {D3DX_SF_R3G3B2,   {0xDF, 0xFC, 0xDD, 0x91}, D3DX_SF_L8, {0xF7, 0xED, 0xEB, 0x8D}, "luminance weights, 3- and 2-bit channels"},
    // Signed channels from unsigned ones: trunc(127 (2x / 255 - 1) + 0.5) toward zero; X8L8V8U8's
    // luminance is the alpha, its top byte 0.
    {D3DX_SF_A8R8G8B8, {0x30001020, 0x70405060, 0xB08090A0, 0xFFC0D0E0}, D3DX_SF_U8V8L8, {0x00309282, 0x0070D2C2, 0x00B01000, 0x00FF5040}, "X8L8V8U8: U from red, V from green, L from alpha"},
    {D3DX_SF_A8R8G8B8, {0x30001020, 0x70405060, 0xB08090A0, 0xFFC0D0E0}, D3DX_SF_U8V8,   {0x9282, 0xD2C2, 0x1000, 0x5040}, "V8U8: U from red, V from green"},
    // Conversions that agreed before the three rules above: widening by rounding, 1-bit alpha,
    // luminance into colour.
    {D3DX_SF_A1R5G5B5, {0x46B5, 0x99C8, 0x06A2, 0x9431}, D3DX_SF_A8R8G8B8, {0x008CADAD, 0xFF317342, 0x0008AD10, 0xFF29088C}, "5 bits into 8"},
    {D3DX_SF_A1R5G5B5, {0x46B5, 0x99C8, 0x06A2, 0x9431}, D3DX_SF_A1R5G5B5, {0x46B5, 0x99C8, 0x06A2, 0x9431}, "the same format"},
    {D3DX_SF_R5G6B5,   {0x9EF6, 0x658D, 0x0AEE, 0x42EE}, D3DX_SF_A8R8G8B8, {0xFF9CDFB5, 0xFF63B26B, 0xFF085D73, 0xFF425D73}, "5 and 6 bits into 8"},
    {D3DX_SF_R5G6B5,   {0x9EF6, 0x658D, 0x0AEE, 0x42EE}, D3DX_SF_A1R5G5B5, {0xCF76, 0xB2CD, 0x856E, 0xA16E}, "6 bits into 5, opaque"},
    {D3DX_SF_A8L8,     {0xFF00, 0x00FF, 0xFF30, 0x7F7F}, D3DX_SF_A8R8G8B8, {0xFF000000, 0x00FFFFFF, 0xFF303030, 0x7F7F7F7F}, "luminance into red, green, blue"},
    {D3DX_SF_A8L8,     {0xFF00, 0x00FF, 0xFF30, 0x7F7F}, D3DX_SF_A1R5G5B5, {0x8000, 0x7FFF, 0x98C6, 0x3DEF}, "luminance into 5 bits, alpha into 1"},
    {D3DX_SF_R3G3B2,   {0xDF, 0xFC, 0xDD, 0x91}, D3DX_SF_A8R8G8B8, {0xFFDBFFFF, 0xFFFFFF00, 0xFFDBFF55, 0xFF929255}, "3 and 2 bits into 8"},
};
// clang-format on

std::vector<KernelIsa> Isas() {
    std::vector<KernelIsa> isas = {KernelIsa::Portable};
    if (BestKernelIsa() == KernelIsa::Avx2) isas.push_back(KernelIsa::Avx2);
    return isas;
}

// The four inputs as one row, converted by `convert` into a row of the target.
template <class ConvertFn>
void Check(const Fact& fact, ConvertFn convert) {
    TestSurface source(fact.source, 4, 1);
    for (uint32_t x = 0; x < 4; ++x) source.Write(x, 0, fact.in[x]);
    TestSurface target(fact.target, 4, 1);
    ASSERT_EQ(convert(source.view, target.view), S_OK);
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(target.Read(x, 0), fact.out[x])
            << std::hex << "0x" << fact.in[x] << " gave 0x" << target.Read(x, 0);
    }
}

TEST(MicrosoftD3dxFacts, OurD3dxGivesWhatMicrosoftsGives) {
    for (const Fact& fact : kFacts) {
        const std::string pair = std::string(FindFormat(fact.source)->name) + " to " +
                                 FindFormat(fact.target)->name + ": " + fact.what;
        {
            SCOPED_TRACE(pair + ", general path");
            Check(fact, [](const SurfaceView& s, const SurfaceView& t) {
                return ConvertSurfaceReference(s, t, D3DX_FT_POINT);
            });
        }
        for (const KernelIsa isa : Isas()) {
            SCOPED_TRACE(pair + (isa == KernelIsa::Avx2 ? ", AVX2" : ", portable"));
            Check(fact, [isa](const SurfaceView& s, const SurfaceView& t) {
                return ConvertSurfaceWithIsa(s, t, D3DX_FT_POINT, isa);
            });
        }
    }
}

}  // namespace
