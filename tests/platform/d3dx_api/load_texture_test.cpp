// D3DXLoadTextureFromSurface through the real path: textures of the device, locked, converted
// by the conversion engine and unlocked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/d3dx/convert.h"
#include "platform/d3dx/format_table.h"
#include "started_d3dx.h"

namespace {

using D3DXTextureLoad = D3DXDevice7;

// The values 0x80 and 0x7F lie on either side of the middle, so they round apart in every narrow
// channel. All four channels of a value are equal, which means these values cannot reveal swapped
// channels; the coloured DXT blocks further down can.
constexpr uint32_t kTestValues[] = {0xFFFFFFFF, 0x80808080, 0x7F7F7F7F, 0x00000000};

// Always loads level 0 with the point filter. A null rectangle stands for the whole surface, so
// tests pass one only when they select a part.
HRESULT Load(IDirect3DDevice7* device, IDirectDrawSurface7* texture, IDirectDrawSurface7* source,
             RECT* sourceRect = nullptr, RECT* destRect = nullptr) {
    return D3DXLoadTextureFromSurface(device, texture, 0, source, sourceRect, destRect,
                                      D3DX_FT_POINT);
}

// The first bytes of the locked pixel as a little-endian number, as the probe reads them.
uint32_t FirstPixel(const DDSURFACEDESC2& desc, uint32_t bytes) {
    // Valid only between the caller's Lock and Unlock.
    const auto* bits = static_cast<const uint8_t*>(desc.lpSurface);
    uint32_t value = 0;
    // The bytes 0x10, 0x84 give 0x8410. At most four bytes fit; a fifth would shift by 32, which
    // is undefined for this type.
    for (uint32_t i = 0; i < bytes; ++i) value |= uint32_t{bits[i]} << (8 * i);
    return value;
}

// The probe's 1x1 case with values worked out by hand: each channel rounded to nearest
// (0x80 is 128/255: 16 of 31, 32 of 63, 8 of 15, alpha bit 1; 0x7F is 127/255: 15, 31, 7, 0).
TEST_F(D3DXTextureLoad, ProbeValuesOfPackedFormats) {
    // The expected values pack the rounded channels. For R5G6B5, 0x80 gives 16, 32 and 16, and
    // 16<<11 | 32<<5 | 16 is 0x8410. For R3G3B2 it gives 4, 4 and 2, and 4<<5 | 4<<2 | 2 is 0x92.
    struct Case {
        D3DX_SURFACEFORMAT format;
        // The mask drops the bits that a format leaves unused, such as the top byte of X8R8G8B8,
        // so their content does not matter.
        uint32_t bytes, mask;
        uint32_t expected[4];
    } cases[] = {
        {D3DX_SF_A8R8G8B8, 4, 0xFFFFFFFF, {0xFFFFFFFF, 0x80808080, 0x7F7F7F7F, 0}},
        {D3DX_SF_X8R8G8B8, 4, 0x00FFFFFF, {0xFFFFFF, 0x808080, 0x7F7F7F, 0}},
        {D3DX_SF_R5G6B5, 2, 0xFFFF, {0xFFFF, 0x8410, 0x7BEF, 0}},
        {D3DX_SF_R5G5B5, 2, 0x7FFF, {0x7FFF, 0x4210, 0x3DEF, 0}},
        {D3DX_SF_A1R5G5B5, 2, 0xFFFF, {0xFFFF, 0xC210, 0x3DEF, 0}},
        {D3DX_SF_A4R4G4B4, 2, 0xFFFF, {0xFFFF, 0x8888, 0x7777, 0}},
        {D3DX_SF_X4R4G4B4, 2, 0x0FFF, {0xFFF, 0x888, 0x777, 0}},
        {D3DX_SF_R3G3B2, 1, 0xFF, {0xFF, 0x92, 0x6D, 0}},
        {D3DX_SF_A8, 1, 0xFF, {0xFF, 0x80, 0x7F, 0}},
        // Grey stays grey whatever the luminance weights, as long as they add up to one.
        {D3DX_SF_L8, 1, 0xFF, {0xFF, 0x80, 0x7F, 0}},
        {D3DX_SF_A8L8, 2, 0xFFFF, {0xFFFF, 0x8080, 0x7F7F, 0}},
    };
    ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 1, 1);
    ASSERT_TRUE(source);
    for (const Case& c : cases) {
        ComPtr<IDirectDrawSurface7> target = MakeTexture(c.format, 1, 1);
        ASSERT_TRUE(target);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message()
                         << "format " << c.format << std::hex << ", value 0x" << kTestValues[i]);
            WritePixels(source.Get(), {kTestValues[i]});
            ASSERT_EQ(Load(device_.Get(), target.Get(), source.Get()), S_OK);
            DDSURFACEDESC2 desc = Lock(target.Get());
            ASSERT_NE(desc.lpSurface, nullptr);
            // FirstPixel reads as many bytes as the table says, so the surface's real pixel size
            // has to agree with it first.
            EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.bytes * 8);
            EXPECT_EQ(FirstPixel(desc, c.bytes) & c.mask, c.expected[i]);
            // The next round loads into this same texture, which has to lock it again.
            target->Unlock(nullptr);
        }
    }
}

// Every format the device enumerates takes the probe's 1x1 load; converted back into
// A8R8G8B8 each test value returns within the precision of the format.
TEST_F(D3DXTextureLoad, EveryEnumeratedFormatLoadsAndConvertsBack) {
    // The limits follow from the step of the narrowest channel. In R3G3B2, 0x80 becomes 2 of 3 in
    // blue, which reads back as 170, an error of 42 against a limit of 43. In A1R5G5B5, alpha 0x80
    // becomes 1 and reads back as 255, an error of 127 against 128.
    struct Precision {
        D3DX_SURFACEFORMAT format;
        int colour, alpha;  // largest error per channel; alpha -1: no alpha, read back 0xFF;
                            // colour -1: colour is not kept
    } precisions[] = {
        {D3DX_SF_A8R8G8B8, 0, 0}, {D3DX_SF_X8R8G8B8, 0, -1},  {D3DX_SF_R5G6B5, 5, -1},
        {D3DX_SF_R5G5B5, 5, -1},  {D3DX_SF_A1R5G5B5, 5, 128}, {D3DX_SF_X4R4G4B4, 9, -1},
        {D3DX_SF_A4R4G4B4, 9, 9}, {D3DX_SF_R3G3B2, 43, -1},   {D3DX_SF_A8, -1, 0},
        {D3DX_SF_L8, 1, -1},      {D3DX_SF_A8L8, 1, 0},       {D3DX_SF_YUY2, 3, -1},
        {D3DX_SF_UYVY, 3, -1},    {D3DX_SF_DXT1, 9, 128},     {D3DX_SF_DXT3, 9, 9},
        {D3DX_SF_DXT5, 9, 2},
    };
    ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 1, 1);
    ComPtr<IDirectDrawSurface7> back = MakeTexture(D3DX_SF_A8R8G8B8, 1, 1);
    ASSERT_TRUE(source && back);
    for (D3DX_SURFACEFORMAT format : EnumeratedTextureFormats()) {
        // Format and size are passed by pointer, so copies are handed over and the loop's own
        // format stays unchanged for the lookups below.
        D3DX_SURFACEFORMAT made = format;
        DWORD width = 1, height = 1;
        ComPtr<IDirectDrawSurface7> target;
        ASSERT_EQ(D3DXCreateTexture(device_.Get(), nullptr, &width, &height, &made, nullptr,
                                    &target, nullptr),
                  S_OK);
        // Stays null for an enumerated format without a row in the table. Such a format must still
        // accept the load, but its read-back is not compared.
        const Precision* precision = nullptr;
        for (const Precision& p : precisions)
            if (p.format == format) precision = &p;
        for (uint32_t value : kTestValues) {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << std::hex << ", value 0x" << value);
            WritePixels(source.Get(), {value});
            HRESULT result = Load(device_.Get(), target.Get(), source.Get());
            // Must come before the success check: these textures have no palette to pick indices
            // from, so here the load has to fail.
            if (format == D3DX_SF_PALETTE8 || format == D3DX_SF_PALETTE4) {
                EXPECT_NE(result, S_OK) << "a palette target without a palette";
                continue;
            }
            ASSERT_EQ(result, S_OK);
            if (!precision) continue;  // bump maps: signed du/dv do not read back as colour
            // Reading back through a second load tests the opposite conversion and lets all
            // formats be compared as A8R8G8B8.
            ASSERT_EQ(Load(device_.Get(), back.Get(), target.Get()), S_OK);
            const uint32_t got = ReadPixels(back.Get())[0];
            // A transparent DXT1 pixel keeps no colour. If 0x7F7F7F7F comes back transparent, its
            // colour is off by 127 where the table allows 9, so the pixel is checked for exact
            // zero and the channel limits are skipped.
            if (format == D3DX_SF_DXT1 && (got >> 24) == 0) {
                EXPECT_EQ(got, 0u) << "DXT1's transparent pixels are black";
                continue;
            }
            // Goes through blue, green, red and alpha, at bits 0, 8, 16 and 24.
            for (int shift = 0; shift < 32; shift += 8) {
                const bool alpha = shift == 24;
                const int limit = alpha ? precision->alpha : precision->colour;
                // A format without alpha must read back opaque whatever the source held, so the
                // wanted value is 0xFF and not the source's alpha.
                const int want = alpha && limit < 0 ? 0xFF : int(value >> shift & 0xFF);
                if (!alpha && limit < 0) continue;
                // For missing alpha the limit is -1, which becomes 0 here: the read-back must be
                // exactly 0xFF.
                EXPECT_LE(std::abs(int(got >> shift & 0xFF) - want), std::max(limit, 0))
                    << std::hex << "got 0x" << got << " at bit " << std::dec << shift;
            }
        }
    }
}

TEST_F(D3DXTextureLoad, DxtBlocksAreStoredRowAfterRow) {
    // Four blocks of their own colour. The surface holds its blocks row after row, whatever
    // the lock reports in lPitch (a linear size for DXTn): compared with the engine's own
    // output for a tightly packed surface, and converted back.
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    std::vector<uint32_t> pixels(8 * 8);
    // Picks the colour by 4x4 block: the pixel at x=5, y=2 lies in block row 0, column 1, and gets
    // colours[1], green.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = colours[(y / 4) * 2 + x / 4];
    ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 8, 8);
    ComPtr<IDirectDrawSurface7> back = MakeTexture(D3DX_SF_A8R8G8B8, 8, 8);
    ASSERT_TRUE(source && back);
    WritePixels(source.Get(), pixels);
    for (D3DX_SURFACEFORMAT format : {D3DX_SF_DXT1, D3DX_SF_DXT3, D3DX_SF_DXT5}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        ComPtr<IDirectDrawSurface7> blocks = MakeTexture(format, 8, 8);
        ASSERT_TRUE(blocks);
        ASSERT_EQ(Load(device_.Get(), blocks.Get(), source.Get()), S_OK);

        const FormatInfo& info = *FindFormat(format);
        const uint32_t rowPitch = RowPitch(info, 8);
        // An 8x8 surface has four blocks, of 8 bytes each in DXT1 and 16 in DXT3 and DXT5, so 32
        // or 64 bytes are compared.
        std::vector<uint8_t> expected(rowPitch * RowCount(info, 8));
        // The views point into the vectors, which must stay alive and keep their size until
        // ConvertSurface returns. The source pitch is in bytes: 8 pixels of 4 bytes.
        const SurfaceView from = {pixels.data(), 8 * 4, 8, 8, D3DX_SF_A8R8G8B8};
        const SurfaceView to = {expected.data(), static_cast<int32_t>(rowPitch), 8, 8, format};
        ASSERT_EQ(ConvertSurface(from, to, D3DX_FT_POINT), S_OK);
        DDSURFACEDESC2 desc = Lock(blocks.Get());
        ASSERT_NE(desc.lpSurface, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(desc.lpSurface),
                                       static_cast<uint8_t*>(desc.lpSurface) + expected.size()),
                  expected);
        // The lock has to end before the same surface serves as the source of the next load.
        blocks->Unlock(nullptr);

        ASSERT_EQ(Load(device_.Get(), back.Get(), blocks.Get()), S_OK);
        EXPECT_EQ(ReadPixels(back.Get()), pixels);
    }
}

TEST_F(D3DXTextureLoad, RectanglesSelectWhatIsReadAndWritten) {
    std::vector<uint32_t> pixels(4 * 4);
    // Each pixel is an opaque grey that equals its index, so a value tells where it came from:
    // pixel 10 is 0xFF0A0A0A. With 16 pixels no channel can carry into the next.
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | i * 0x010101;
    ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 4, 4);
    ComPtr<IDirectDrawSurface7> target = MakeTexture(D3DX_SF_A8R8G8B8, 2, 2);
    ASSERT_TRUE(source && target);
    WritePixels(source.Get(), pixels);

    // Right and bottom are exclusive, so this selects columns 2 and 3 of rows 2 and 3. In a row of
    // four pixels these are the indices 10, 11, 14 and 15.
    RECT lowerRight = {2, 2, 4, 4};
    ASSERT_EQ(Load(device_.Get(), target.Get(), source.Get(), &lowerRight), S_OK);
    EXPECT_EQ(ReadPixels(target.Get()),
              (std::vector<uint32_t>{pixels[10], pixels[11], pixels[14], pixels[15]}));

    RECT firstPixel = {0, 0, 1, 1};
    RECT upperRight = {1, 0, 2, 1};
    // Depends on the load before it: only the target's pixel at x=1, y=0 may change, from
    // pixels[11] to pixels[0], and the other three must keep what that load wrote.
    ASSERT_EQ(Load(device_.Get(), target.Get(), source.Get(), &firstPixel, &upperRight), S_OK);
    EXPECT_EQ(ReadPixels(target.Get()),
              (std::vector<uint32_t>{pixels[10], pixels[0], pixels[14], pixels[15]}));
}

TEST_F(D3DXTextureLoad, LevelsOfAMipMapChainAreLoadedEachInItsOwnSize) {
    // Zero levels on input leaves the number to the call, which writes back how many it made. A
    // 4x4 texture has levels of 4, 2 and 1 pixels a side, hence 3.
    DWORD width = 4, height = 4, levels = 0;
    D3DX_SURFACEFORMAT format = D3DX_SF_A8R8G8B8;
    LPDIRECTDRAWSURFACE7 raw = nullptr;
    ASSERT_EQ(
        D3DXCreateTexture(device_.Get(), nullptr, &width, &height, &format, nullptr, &raw, &levels),
        S_OK);
    ComPtr<IDirectDrawSurface7> texture = ComPtr<IDirectDrawSurface7>::Adopt(raw);
    ASSERT_EQ(levels, 3u) << "the display makes whole chains";
    // A single pixel is stretched over the whole level, so each level ends up in one colour
    // whatever its size.
    ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 1, 1);
    ASSERT_TRUE(source);
    // Each level gets its own colour; walking the chain finds them in order.
    const uint32_t colours[3] = {0xFF102030, 0xFF405060, 0xFF708090};
    for (DWORD level = 0; level < 3; ++level) {
        WritePixels(source.Get(), {colours[level]});
        ASSERT_EQ(D3DXLoadTextureFromSurface(device_.Get(), texture.Get(), level, source.Get(),
                                             nullptr, nullptr, D3DX_FT_POINT),
                  S_OK);
    }
    // Levels count from 0, so 3 is the first one past the end of this chain.
    EXPECT_EQ(D3DXLoadTextureFromSurface(device_.Get(), texture.Get(), 3, source.Get(), nullptr,
                                         nullptr, D3DX_FT_POINT),
              D3DXERR_MIPLEVELABSENT);
    ComPtr<IDirectDrawSurface7> level = texture;
    for (DWORD i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i);
        const DWORD side = 4u >> i;
        // The sides are 4, 2 and 1, so 16, 4 and 1 pixels must all have the level's colour. A load
        // into the wrong level shows as a wrong colour here.
        EXPECT_EQ(ReadPixels(level.Get()), std::vector<uint32_t>(side * side, colours[i]));
        DDSCAPS2 caps = {};
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        ComPtr<IDirectDrawSurface7> next;
        // The smallest level has nothing attached below it. In the last round next stays null, and
        // the loop ends before level is used again.
        if (i < 2) {
            ASSERT_EQ(level->GetAttachedSurface(&caps, &next), DD_OK);
        }
        level = next;
    }
}

// Most rows spoil one argument of an otherwise valid load and name the code expected for it. The
// call is made directly, not through Load, because level and filter vary too.
TEST_F(D3DXTextureLoad, WrongArgumentsFailAndLeaveBothSurfacesUnlocked) {
    ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 4, 4);
    ComPtr<IDirectDrawSurface7> target = MakeTexture(D3DX_SF_A8R8G8B8, 4, 4);
    ComPtr<IDirectDrawSurface7> blocks = MakeTexture(D3DX_SF_DXT1, 8, 8);
    ComPtr<IDirectDrawSurface7> palette = MakeTexture(D3DX_SF_PALETTE8, 4, 4);
    ASSERT_TRUE(source && target && blocks && palette);
    RECT outside = {0, 0, 5, 4};
    // Left equals right, so it has no width although it lies inside the surface.
    RECT empty = {2, 2, 2, 3};
    RECT negative = {-1, 0, 2, 2};
    // It is 4x4 like the source and inside the 8x8 surface, so neither size nor bounds explain the
    // refusal. It starts at x=2, while DXT blocks begin at multiples of 4.
    RECT halfBlock = {2, 0, 6, 4};
    struct Case {
        const char* what;
        IDirectDrawSurface7* texture;
        DWORD level;
        IDirectDrawSurface7* source;
        RECT *sourceRect, *destRect;
        D3DX_FILTERTYPE filter;
        HRESULT expected;  // S_OK: any failure
    } cases[] = {
        {"source rectangle outside", target.Get(), 0, source.Get(), &outside, nullptr,
         D3DX_FT_POINT, D3DXERR_INVALIDPARAMETER},
        {"empty rectangle", target.Get(), 0, source.Get(), nullptr, &empty, D3DX_FT_POINT,
         D3DXERR_INVALIDPARAMETER},
        {"negative rectangle", target.Get(), 0, source.Get(), &negative, nullptr, D3DX_FT_POINT,
         D3DXERR_INVALIDPARAMETER},
        {"rectangle cutting DXT blocks", blocks.Get(), 0, source.Get(), nullptr, &halfBlock,
         D3DX_FT_POINT, D3DXERR_INVALIDPARAMETER},
        {"no such mip-map level", target.Get(), 1, source.Get(), nullptr, nullptr, D3DX_FT_POINT,
         D3DXERR_MIPLEVELABSENT},
        {"source is the target", target.Get(), 0, target.Get(), nullptr, nullptr, D3DX_FT_POINT,
         D3DXERR_INVALIDPARAMETER},
        {"unknown filter", target.Get(), 0, source.Get(), nullptr, nullptr,
         static_cast<D3DX_FILTERTYPE>(7), D3DXERR_BADFILTERTYPE},
        {"no texture", nullptr, 0, source.Get(), nullptr, nullptr, D3DX_FT_POINT,
         D3DXERR_NULLPOINTER},
        {"no source", target.Get(), 0, nullptr, nullptr, nullptr, D3DX_FT_POINT,
         D3DXERR_NULLPOINTER},
        {"palette target without a palette", palette.Get(), 0, source.Get(), nullptr, nullptr,
         D3DX_FT_POINT, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRESULT result = D3DXLoadTextureFromSurface(device_.Get(), c.texture, c.level, c.source,
                                                    c.sourceRect, c.destRect, c.filter);
        if (c.expected == S_OK)
            EXPECT_NE(result, S_OK);
        else
            EXPECT_EQ(result, c.expected);
        // Locking every surface after each row shows whether the failed call left one locked. The
        // surfaces are shared by all rows, so one that stayed locked would also spoil the rows
        // after it.
        for (IDirectDrawSurface7* surface :
             {source.Get(), target.Get(), blocks.Get(), palette.Get()}) {
            DDSURFACEDESC2 desc = Lock(surface);
            // Unlocks only what was really locked: without a surface pointer there is no lock to
            // end.
            if (desc.lpSurface) surface->Unlock(nullptr);
        }
    }
}

}  // namespace
