// The format D3DXCreateTexture falls back to when the device lacks the requested one.
#include "platform/d3dx/nearest_format.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Stands for "no format" in the table. NearestFormat answers that with a null pointer, which the
// check below turns into this value, so a row can expect it like an ordinary format.
constexpr D3DX_SURFACEFORMAT kNone = D3DX_SF_UNKNOWN;

// Builds the pointer list NearestFormat takes, in the order the row is written. An empty row gives
// an empty vector, as in the "nothing offered" case.
std::vector<const FormatInfo*> Offered(std::initializer_list<D3DX_SURFACEFORMAT> formats) {
    std::vector<const FormatInfo*> offered;
    for (D3DX_SURFACEFORMAT format : formats) offered.push_back(FindFormat(format));
    return offered;
}

// In each row that expects a format, the winner is not listed first, so simply taking the first
// offer fails. The DXT1 row has it in the middle, so taking the last one fails too. Worked
// example: for A8R8G8B8, A4R4G4B4 keeps 4 alpha and 12 colour bits, A1R5G5B5 keeps 1 and 15. The
// alpha decides.
TEST(D3DXNearestFormat, PicksTheFormatThatKeepsMostOfTheRequest) {
    struct Case {
        const char* why;
        D3DX_SURFACEFORMAT requested;
        // The list only points at its elements. Those arrays live as long as `cases`, so a Case
        // copied out of this test must not outlive it.
        std::initializer_list<D3DX_SURFACEFORMAT> offered;
        D3DX_SURFACEFORMAT expected;
    } cases[] = {
        {"offered itself",
         D3DX_SF_A8R8G8B8,
         {D3DX_SF_R5G6B5, D3DX_SF_A4R4G4B4, D3DX_SF_A8R8G8B8},
         D3DX_SF_A8R8G8B8},
        {"real alpha beats one alpha bit",
         D3DX_SF_A8R8G8B8,
         {D3DX_SF_R5G6B5, D3DX_SF_A1R5G5B5, D3DX_SF_A4R4G4B4},
         D3DX_SF_A4R4G4B4},
        {"without alpha only when nothing keeps it",
         D3DX_SF_A8R8G8B8,
         {D3DX_SF_R5G6B5, D3DX_SF_X8R8G8B8},
         D3DX_SF_X8R8G8B8},
        {"spare alpha rather than lost colour",
         D3DX_SF_X8R8G8B8,
         {D3DX_SF_R5G6B5, D3DX_SF_A8R8G8B8},
         D3DX_SF_A8R8G8B8},
        {"packed 24 bits into 32",
         D3DX_SF_R8G8B8,
         {D3DX_SF_R5G6B5, D3DX_SF_A8R8G8B8, D3DX_SF_X8R8G8B8},
         D3DX_SF_X8R8G8B8},
        {"one green bit lost rather than 8 wasted",
         D3DX_SF_R5G6B5,
         {D3DX_SF_X8R8G8B8, D3DX_SF_R5G5B5},
         D3DX_SF_R5G5B5},
        {"alpha-only into luminance-alpha before colour without alpha",
         D3DX_SF_A8,
         {D3DX_SF_R5G6B5, D3DX_SF_A8L8},
         D3DX_SF_A8L8},
        {"alpha-only into RGB with alpha",
         D3DX_SF_A8,
         {D3DX_SF_A8L8, D3DX_SF_A8R8G8B8},
         D3DX_SF_A8R8G8B8},
        {"luminance keeps its kind", D3DX_SF_L8, {D3DX_SF_X8R8G8B8, D3DX_SF_A8L8}, D3DX_SF_A8L8},
        {"luminance into RGB", D3DX_SF_L8, {D3DX_SF_A8, D3DX_SF_R5G6B5}, D3DX_SF_R5G6B5},
        {"DXT1 keeps its alpha bit",
         D3DX_SF_DXT1,
         {D3DX_SF_R5G6B5, D3DX_SF_A1R5G5B5, D3DX_SF_A8R8G8B8},
         D3DX_SF_A1R5G5B5},
        {"DXT5 into another DXT",
         D3DX_SF_DXT5,
         {D3DX_SF_A8R8G8B8, D3DX_SF_DXT1, D3DX_SF_DXT3},
         D3DX_SF_DXT3},
        {"YUV into 8-bit colour",
         D3DX_SF_YUY2,
         {D3DX_SF_R5G6B5, D3DX_SF_X8R8G8B8},
         D3DX_SF_X8R8G8B8},
        {"YUV into the other YUV", D3DX_SF_UYVY, {D3DX_SF_X8R8G8B8, D3DX_SF_YUY2}, D3DX_SF_YUY2},
        {"bump luminance kept", D3DX_SF_U5V5L6, {D3DX_SF_U8V8, D3DX_SF_U8V8L8}, D3DX_SF_U8V8L8},
        {"palette into the other palette",
         D3DX_SF_PALETTE4,
         {D3DX_SF_R5G6B5, D3DX_SF_PALETTE8},
         D3DX_SF_PALETTE8},
        {"bump maps stand in only for bump maps",
         D3DX_SF_U8V8,
         {D3DX_SF_A8R8G8B8, D3DX_SF_L8},
         kNone},
        {"colour never becomes a bump map", D3DX_SF_R5G6B5, {D3DX_SF_U8V8}, kNone},
        {"a depth format is no texture", D3DX_SF_Z16S0, {D3DX_SF_Z16S0}, kNone},
        {"nothing offered", D3DX_SF_A8R8G8B8, {}, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The request is dereferenced at once, so FindFormat must know it. That holds for Z16S0 as
        // well: its null has to come from NearestFormat, even though the very same format is
        // offered.
        const FormatInfo* made = NearestFormat(*FindFormat(c.requested), Offered(c.offered));
        EXPECT_EQ(made ? made->format : kNone, c.expected);
    }
}

}  // namespace
