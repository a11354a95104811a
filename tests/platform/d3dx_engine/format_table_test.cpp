// The format table: the records drivers report are recognised, both directions of the
// mapping agree, and records that match no format are not guessed at.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "platform/d3dx/format_table.h"

namespace {

// Everything but the size and the flags starts at zero, so a case sets only the fields its format
// uses, and a mask it leaves alone reads as absent.
DDPIXELFORMAT Record(DWORD flags) {
    DDPIXELFORMAT pf;
    std::memset(&pf, 0, sizeof pf);
    pf.dwSize = sizeof pf;
    pf.dwFlags = flags;
    return pf;
}

// Records filled field by field, the way a driver's enumeration fills them.
struct DriverCase {
    // Goes into the failure trace, as the loop over the cases would not otherwise tell which
    // record failed.
    const char* what;
    DDPIXELFORMAT pf;
    D3DX_SURFACEFORMAT expected;
};

// Recognised formats come first, then near misses that expect D3DX_SF_UNKNOWN. Many of these
// differ from an accepted record in one field, so a lookup that skips that field fails here.
std::vector<DriverCase> DriverRecords() {
    std::vector<DriverCase> cases;
    auto rgb = [](DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
        DDPIXELFORMAT pf = Record(flags);
        pf.dwRGBBitCount = bits;
        pf.dwRBitMask = r, pf.dwGBitMask = g, pf.dwBBitMask = b, pf.dwRGBAlphaBitMask = a;
        return pf;
    };
    cases.push_back({"R8G8B8", rgb(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0), D3DX_SF_R8G8B8});
    cases.push_back({"A8R8G8B8",
                     rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                     D3DX_SF_A8R8G8B8});
    cases.push_back({"X8R8G8B8", rgb(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0), D3DX_SF_X8R8G8B8});
    cases.push_back({"R5G6B5", rgb(DDPF_RGB, 16, 0xF800, 0x07E0, 0x1F, 0), D3DX_SF_R5G6B5});
    cases.push_back({"A1R5G5B5", rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x1F, 0x8000),
                     D3DX_SF_A1R5G5B5});
    cases.push_back({"A4R4G4B4", rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000),
                     D3DX_SF_A4R4G4B4});
    cases.push_back({"R3G3B2", rgb(DDPF_RGB, 8, 0xE0, 0x1C, 0x03, 0), D3DX_SF_R3G3B2});
    // Palette records carry DDPF_RGB too but have no masks, so the palette flag has to tell them
    // from plain RGB.
    cases.push_back(
        {"PALETTE8", rgb(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0), D3DX_SF_PALETTE8});
    cases.push_back(
        {"PALETTE4", rgb(DDPF_RGB | DDPF_PALETTEINDEXED4, 4, 0, 0, 0, 0), D3DX_SF_PALETTE4});

    // The bit counts and masks of the different kinds share storage through unions in
    // DDPIXELFORMAT, so the flags decide how a value is read. Each kind starts from a fresh Record
    // to keep the last one's masks out.
    DDPIXELFORMAT pf = Record(DDPF_ALPHA);
    pf.dwAlphaBitDepth = 8;
    cases.push_back({"A8", pf, D3DX_SF_A8});
    pf = Record(DDPF_LUMINANCE | DDPF_ALPHAPIXELS);
    pf.dwLuminanceBitCount = 16, pf.dwLuminanceBitMask = 0xFF, pf.dwLuminanceAlphaBitMask = 0xFF00;
    cases.push_back({"A8L8", pf, D3DX_SF_A8L8});
    pf = Record(DDPF_BUMPDUDV | DDPF_BUMPLUMINANCE);
    // Du and dv take 5 bits each and luminance the upper 6, which fills the 16-bit pixel.
    pf.dwBumpBitCount = 16, pf.dwBumpDuBitMask = 0x1F, pf.dwBumpDvBitMask = 0x3E0;
    pf.dwBumpLuminanceBitMask = 0xFC00;
    cases.push_back({"U5V5L6", pf, D3DX_SF_U5V5L6});
    pf = Record(DDPF_FOURCC);
    pf.dwFourCC = MAKEFOURCC('Y', 'U', 'Y', '2');
    cases.push_back({"YUY2", pf, D3DX_SF_YUY2});
    pf.dwFourCC = MAKEFOURCC('D', 'X', 'T', '5');
    cases.push_back({"DXT5", pf, D3DX_SF_DXT5});

    // The first argument is the whole pixel's size, stencil included: Z15S1 passes 16 with a
    // 15-bit depth mask, 0xFFFE. The stencil flag is set only when there are stencil bits.
    auto depth = [](DWORD bits, DWORD stencilBits, DWORD z, DWORD s) {
        DDPIXELFORMAT pf = Record(DDPF_ZBUFFER | (stencilBits != 0 ? DDPF_STENCILBUFFER : 0));
        pf.dwZBufferBitDepth = bits, pf.dwStencilBitDepth = stencilBits;
        pf.dwZBitMask = z, pf.dwStencilBitMask = s;
        return pf;
    };
    cases.push_back({"Z16S0", depth(16, 0, 0xFFFF, 0), D3DX_SF_Z16S0});
    cases.push_back({"Z32S0", depth(32, 0, 0xFFFFFFFF, 0), D3DX_SF_Z32S0});
    // This record and the next have equal flags and bit counts; only the masks tell which end of
    // the word holds the stencil bit.
    cases.push_back({"Z15S1", depth(16, 1, 0xFFFE, 0x1), D3DX_SF_Z15S1});
    cases.push_back({"S1Z15", depth(16, 1, 0x7FFF, 0x8000), D3DX_SF_S1Z15});
    cases.push_back({"Z24S8", depth(32, 8, 0xFFFFFF00, 0xFF), D3DX_SF_Z24S8});
    cases.push_back({"S8Z24", depth(32, 8, 0x00FFFFFF, 0xFF000000), D3DX_SF_S8Z24});

    // Records D3DX has no name for.
    cases.push_back({"24-bit depth", depth(24, 0, 0xFFFFFF, 0), D3DX_SF_UNKNOWN});
    // Differs from Z32S0 in the depth mask alone, so matching on the bit depth would wrongly
    // accept it.
    cases.push_back({"32-bit depth, 24 bits used", depth(32, 0, 0xFFFFFF00, 0), D3DX_SF_UNKNOWN});
    pf = Record(DDPF_FOURCC);
    pf.dwFourCC = MAKEFOURCC('D', 'X', 'T', '2');
    cases.push_back({"DXT2", pf, D3DX_SF_UNKNOWN});
    pf.dwFourCC = MAKEFOURCC('D', 'X', 'T', '4');
    cases.push_back({"DXT4", pf, D3DX_SF_UNKNOWN});
    // The same fields as the accepted A8R8G8B8 record, so the size alone can cause the rejection
    // in the next two cases.
    pf = rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    pf.dwSize = 0;
    cases.push_back({"A8R8G8B8 with dwSize 0", pf, D3DX_SF_UNKNOWN});
    pf.dwSize = 124;
    cases.push_back({"A8R8G8B8 with dwSize 124", pf, D3DX_SF_UNKNOWN});
    // Red and blue trade places against A8R8G8B8; the masks have to match by position, not just by
    // width.
    cases.push_back({"A8B8G8R8",
                     rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
                     D3DX_SF_UNKNOWN});
    cases.push_back({"R5G6B5 with a stray alpha flag",
                     rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF800, 0x07E0, 0x1F, 0),
                     D3DX_SF_UNKNOWN});
    // Only the flags, counts and masks are zero here; Record still fills in dwSize, so this case
    // does not repeat the one with size 0.
    cases.push_back({"all zero", Record(0), D3DX_SF_UNKNOWN});
    return cases;
}

TEST(FormatTable, RecognisesDriverRecordsAndNothingElse) {
    for (DriverCase& c : DriverRecords()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(D3DXMakeSurfaceFormat(&c.pf), c.expected);
    }
    EXPECT_EQ(D3DXMakeSurfaceFormat(nullptr), D3DX_SF_UNKNOWN);
}

TEST(FormatTable, EveryFormatSurvivesTheRoundTrip) {
    size_t texture = 0, depth = 0;
    for (const FormatInfo& row : FormatTable()) {
        SCOPED_TRACE(row.name);
        DDPIXELFORMAT pf;
        // A nonzero fill makes a field that the call forgets to write show up as garbage in the
        // checks below, where zeros could pass for a correct value.
        std::memset(&pf, 0xEE, sizeof pf);
        ASSERT_EQ(D3DXMakeDDPixelFormat(row.format, &pf), S_OK);
        EXPECT_EQ(pf.dwSize, 32u);
        EXPECT_EQ(D3DXMakeSurfaceFormat(&pf), row.format);
        // Compares addresses: the lookup has to return this very row, so a second row for the same
        // format would fail and cannot pad the counts below.
        EXPECT_EQ(FindFormat(row.format), &row);
        (row.format < D3DX_SF_TEXTUREMAX ? texture : depth) += 1;
    }
    // Every named format from 1 to the end markers has a row.
    EXPECT_EQ(texture, size_t{D3DX_SF_TEXTUREMAX - 1});
    // Both end markers are exclusive. Texture formats count from 1, depth formats from Z16S0
    // itself.
    EXPECT_EQ(depth, size_t{D3DX_SF_DEPTHMAX - D3DX_SF_Z16S0});
}

TEST(FormatTable, MakeDDPixelFormatRejectsWhatItCannotName) {
    for (int value : {0, -1, 23, 24, 255, 262, 263, 0x7FFFFFFF}) {
        SCOPED_TRACE(value);
        DDPIXELFORMAT pf;
        std::memset(&pf, 0xEE, sizeof pf);
        EXPECT_EQ(D3DXMakeDDPixelFormat(static_cast<D3DX_SURFACEFORMAT>(value), &pf),
                  D3DXERR_INVALIDPARAMETER);
        // Four bytes of the 0xEE fill, so a call that wrote the size before rejecting the format
        // is caught.
        EXPECT_EQ(pf.dwSize, 0xEEEEEEEEu) << "the record is left as it was";
    }
    EXPECT_EQ(D3DXMakeDDPixelFormat(D3DX_SF_R5G6B5, nullptr), D3DXERR_INVALIDPARAMETER);
}

// The channels drawn from the masks give the masks back, for every bit-field format.
TEST(FormatTable, ChannelsMatchTheMasks) {
    // Five bits at shift 11 give (32 - 1) << 11 = 0xF800. The 64-bit one is needed for a 32-bit
    // channel such as Z32S0's depth, where shifting a 32-bit value by 32 would be undefined.
    auto mask = [](Channel c) {
        return c.bits == 0 ? 0u : static_cast<uint32_t>(((uint64_t{1} << c.bits) - 1) << c.shift);
    };
    for (const FormatInfo& row : FormatTable()) {
        SCOPED_TRACE(row.name);
        const DDPIXELFORMAT& pf = row.pixelFormat;
        switch (row.kind) {
            // One set of checks serves all three kinds because their masks overlay the RGB ones:
            // luminance or du lies in the red mask, dv in the green, bump luminance in the blue.
            case FormatKind::Rgb:
            case FormatKind::Luminance:
            case FormatKind::Bump:
                EXPECT_EQ(mask(row.r), pf.dwRBitMask);
                EXPECT_EQ(mask(row.g), pf.dwGBitMask);
                EXPECT_EQ(mask(row.b), pf.dwBBitMask);
                EXPECT_EQ(mask(row.a), pf.dwRGBAlphaBitMask);
                EXPECT_EQ(row.bitsPerPixel, pf.dwRGBBitCount);
                if (row.kind == FormatKind::Bump) {  // the codec reads du and dv of 2 to 8 bits
                    for (const Channel c : {row.r, row.g}) {
                        EXPECT_GE(c.bits, 2);
                        EXPECT_LE(c.bits, 8);
                    }
                }
                break;
            case FormatKind::Depth:
                // For depth formats the r channel describes the depth bits and g the stencil bits.
                EXPECT_EQ(mask(row.r), pf.dwZBitMask);
                EXPECT_EQ(mask(row.g), pf.dwStencilBitMask);
                EXPECT_EQ(row.g.bits, pf.dwStencilBitDepth);
                EXPECT_EQ(row.bitsPerPixel, pf.dwZBufferBitDepth);
                break;
            case FormatKind::Alpha:
                // An alpha-only record has a bit depth but no mask to compare with, so the
                // expected byte is written out.
                EXPECT_EQ(mask(row.a), 0xFFu);
                break;
            case FormatKind::Yuv:  // four distinct byte lanes
                EXPECT_EQ(mask(row.r) | mask(row.g) | mask(row.b) | mask(row.a), 0xFFFFFFFFu);
                break;
            case FormatKind::Palette:
                EXPECT_EQ(row.bitsPerPixel, pf.dwRGBBitCount);
                break;
            case FormatKind::Dxt:  // 4 bits a pixel for DXT1, 8 for DXT3 and DXT5
                // A block holds 16 pixels, so its bytes are 16 * bitsPerPixel / 8: 8 for DXT1, 16
                // for the others.
                EXPECT_EQ(row.blockBytes, row.bitsPerPixel * 2);
                break;
        }
    }
}

TEST(FormatTable, PitchAndRowCount) {
    // Pitches are in bytes, rounded up to whole bytes, pairs or blocks but not to a wider
    // alignment: five PALETTE4 pixels take 20 bits, so 3 bytes; five UYVY pixels take three pairs
    // of 4 bytes, so 12. For DXT, rows count blocks: 9x5 in DXT1 is 3 blocks of 8 bytes across,
    // 24, and 2 rows.
    struct Case {
        D3DX_SURFACEFORMAT format;
        uint32_t width, height, pitch, rows;
    } cases[] = {
        {D3DX_SF_A8R8G8B8, 3, 5, 12, 5}, {D3DX_SF_R8G8B8, 3, 1, 9, 1},
        {D3DX_SF_R5G6B5, 5, 2, 10, 2},   {D3DX_SF_L8, 7, 3, 7, 3},
        {D3DX_SF_PALETTE4, 5, 1, 3, 1},  {D3DX_SF_YUY2, 1, 1, 4, 1},
        {D3DX_SF_UYVY, 5, 2, 12, 2},     {D3DX_SF_DXT1, 1, 1, 8, 1},
        {D3DX_SF_DXT1, 9, 5, 24, 2},     {D3DX_SF_DXT5, 8, 8, 32, 2},
        {D3DX_SF_DXT3, 4, 4, 16, 1},     {D3DX_SF_Z24S8, 2, 2, 8, 2},
    };
    for (const Case& c : cases) {
        const FormatInfo& info = *FindFormat(c.format);
        SCOPED_TRACE(testing::Message() << info.name << " " << c.width << "x" << c.height);
        EXPECT_EQ(RowPitch(info, c.width), c.pitch);
        EXPECT_EQ(RowCount(info, c.height), c.rows);
    }
}

}  // namespace
