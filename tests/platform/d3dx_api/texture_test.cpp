// D3DXCreateTexture on the device of a windowed context.
#include <gtest/gtest.h>

#include "started_d3dx.h"

namespace {

using D3DXTextureCreation = D3DXDevice7;

// One creation call: width, height and format go in as the request and come back as whatever
// D3DXCreateTexture wrote over them, so a test compares them with what it asked for.
struct Made {
    HRESULT result;
    DWORD width, height;
    D3DX_SURFACEFORMAT format;
    ComPtr<IDirectDrawSurface7> texture;
};

Made Create(IDirect3DDevice7* device, D3DX_SURFACEFORMAT format, DWORD width, DWORD height) {
    // E_FAIL stands until the call's own result replaces it.
    Made made = {E_FAIL, width, height, format, nullptr};
    LPDIRECTDRAWSURFACE7 texture = nullptr;
    made.result = D3DXCreateTexture(device, nullptr, &made.width, &made.height, &made.format,
                                    nullptr, &texture, nullptr);
    // Nothing here releases the raw pointer by hand, so the ComPtr takes over the reference the
    // call handed out.
    made.texture = ComPtr<IDirectDrawSurface7>::Adopt(texture);
    return made;
}

DDSURFACEDESC2 DescOf(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 desc = {};
    // DirectDraw checks dwSize to tell which version of the structure it was given, so it must be
    // set before GetSurfaceDesc.
    desc.dwSize = sizeof desc;
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the caller goes on with the description as it stands.
    EXPECT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    return desc;
}

bool IsDxt(D3DX_SURFACEFORMAT format) {
    return format == D3DX_SF_DXT1 || format == D3DX_SF_DXT3 || format == D3DX_SF_DXT5;
}

TEST_F(D3DXTextureCreation, EveryEnumeratedFormatIsMadeAsAskedAtTheSmallestSizeItAllows) {
    const std::vector<D3DX_SURFACEFORMAT> formats = EnumeratedTextureFormats();
    // Guards the loop below, which would pass without testing anything if the list came back
    // empty.
    ASSERT_GE(formats.size(), 20u);
    for (D3DX_SURFACEFORMAT format : formats) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        Made made = Create(device_.Get(), format, 1, 1);
        // ASSERT, since the checks below read the texture through its pointer; a failure ends the
        // whole test, not just this format.
        ASSERT_EQ(made.result, S_OK);
        EXPECT_EQ(made.format, format);
        const bool yuv = format == D3DX_SF_YUY2 || format == D3DX_SF_UYVY;
        // DXT stores blocks of 4x4 pixels, and YUY2 and UYVY share chroma between two pixels side
        // by side. A 1x1 request therefore becomes 4x4 for DXT and 2x1 for YUV, and stays 1x1 for
        // the rest.
        EXPECT_EQ(made.width, IsDxt(format) ? 4u : yuv ? 2u : 1u);
        EXPECT_EQ(made.height, IsDxt(format) ? 4u : 1u);
        DDSURFACEDESC2 desc = DescOf(made.texture.Get());
        EXPECT_EQ(desc.dwWidth, made.width);
        EXPECT_EQ(desc.dwHeight, made.height);
        EXPECT_EQ(D3DXMakeSurfaceFormat(&desc.ddpfPixelFormat), format);
        EXPECT_NE(desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE, 0u);
    }
}

TEST_F(D3DXTextureCreation, DxtSizesGrowToWholeBlocksAndAreWrittenBack) {
    // Each side is rounded up to a multiple of 4 on its own: 5x3 becomes 8x4 and 2x7 becomes 4x8,
    // while 4x4 is already whole and stays.
    struct Case {
        DWORD width, height, grownWidth, grownHeight;
    } cases[] = {{1, 1, 4, 4}, {5, 3, 8, 4}, {4, 4, 4, 4}, {2, 7, 4, 8}};
    for (D3DX_SURFACEFORMAT format : {D3DX_SF_DXT1, D3DX_SF_DXT3, D3DX_SF_DXT5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << ", " << c.width << "x" << c.height);
            Made made = Create(device_.Get(), format, c.width, c.height);
            ASSERT_EQ(made.result, S_OK);
            EXPECT_EQ(made.width, c.grownWidth);
            EXPECT_EQ(made.height, c.grownHeight);
            DDSURFACEDESC2 desc = DescOf(made.texture.Get());
            EXPECT_EQ(desc.dwWidth, c.grownWidth);
            EXPECT_EQ(desc.dwHeight, c.grownHeight);
        }
    }
}

TEST_F(D3DXTextureCreation, FormatsTheDeviceLacksBecomeTheNearestItHas) {
    struct Case {
        D3DX_SURFACEFORMAT requested, made;
    } cases[] = {
        {D3DX_SF_R8G8B8, D3DX_SF_X8R8G8B8},   // the display textures no packed 24 bits
        {D3DX_SF_UNKNOWN, D3DX_SF_A8R8G8B8},  // no preference: full colour with alpha
        {D3DX_SF_A8R8G8B8, D3DX_SF_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.requested);
        Made made = Create(device_.Get(), c.requested, 1, 1);
        ASSERT_EQ(made.result, S_OK);
        EXPECT_EQ(made.format, c.made);
        DDSURFACEDESC2 desc = DescOf(made.texture.Get());
        // The surface's own pixel format is checked too, so a written-back format that differs
        // from the real one is caught.
        EXPECT_EQ(D3DXMakeSurfaceFormat(&desc.ddpfPixelFormat), c.made);
    }
}

TEST_F(D3DXTextureCreation, FormatsNoTextureCanHaveFailAndWriteNothingBack) {
    // Two depth formats, the enumeration's end marker and a number far outside it.
    for (D3DX_SURFACEFORMAT format :
         {D3DX_SF_Z16S0, D3DX_SF_S8Z24, D3DX_SF_TEXTUREMAX, static_cast<D3DX_SURFACEFORMAT>(999)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        // 3x5 matches neither the 256x256 default nor a whole block, so a size written back by a
        // failing call would show.
        DWORD width = 3, height = 5;
        D3DX_SURFACEFORMAT made = format;
        // A non-null dummy that is never dereferenced: only if the call itself clears the output
        // can the null check below pass.
        LPDIRECTDRAWSURFACE7 texture = reinterpret_cast<LPDIRECTDRAWSURFACE7>(&width);
        EXPECT_NE(D3DXCreateTexture(device_.Get(), nullptr, &width, &height, &made, nullptr,
                                    &texture, nullptr),
                  S_OK);
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 5u);
        EXPECT_EQ(made, format);
    }
}

TEST_F(D3DXTextureCreation, OptionalArguments) {
    // No size: 256 x 256; no format: A8R8G8B8; no mip-map count: one level.
    LPDIRECTDRAWSURFACE7 raw = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, &raw,
                                nullptr),
              S_OK);
    ComPtr<IDirectDrawSurface7> texture = ComPtr<IDirectDrawSurface7>::Adopt(raw);
    DDSURFACEDESC2 desc = DescOf(texture.Get());
    EXPECT_EQ(desc.dwWidth, 256u);
    EXPECT_EQ(desc.dwHeight, 256u);
    EXPECT_EQ(D3DXMakeSurfaceFormat(&desc.ddpfPixelFormat), D3DX_SF_A8R8G8B8);
    DDSCAPS2 mipCaps = {};
    mipCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    ComPtr<IDirectDrawSurface7> level;
    // The lookup has to fail, because a texture with a single level has no mip-map surface
    // attached.
    EXPECT_NE(texture->GetAttachedSurface(&mipCaps, &level), DD_OK) << "a second level";

    DWORD width = 1, height = 1;
    // The output pointer and, in the next call, the device are the arguments that may not be null.
    // Reusing raw there is harmless, as texture already holds the first surface.
    EXPECT_EQ(D3DXCreateTexture(device_.Get(), nullptr, &width, &height, nullptr, nullptr, nullptr,
                                nullptr),
              D3DXERR_NULLPOINTER);
    EXPECT_EQ(D3DXCreateTexture(nullptr, nullptr, &width, &height, nullptr, nullptr, &raw, nullptr),
              D3DXERR_NULLPOINTER);
}

// The levels of a mip-map chain, counted by walking it.
DWORD LevelsOf(IDirectDrawSurface7* texture) {
    DWORD levels = 1;
    // The caller keeps its own reference, so the walk shares the surface instead of adopting it;
    // adopting would release a reference this function does not own.
    ComPtr<IDirectDrawSurface7> level = ComPtr<IDirectDrawSurface7>::Share(texture);
    for (;;) {
        DDSCAPS2 caps = {};
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        ComPtr<IDirectDrawSurface7> next;
        // Each level has the next smaller one attached, so the first failed lookup marks the end
        // of the chain. Counting starts at 1 for the top level.
        if (level->GetAttachedSurface(&caps, &next) != DD_OK) return levels;
        level = next;
        ++levels;
    }
}

TEST_F(D3DXTextureCreation, MipMapCountIsWrittenBackAsMade) {
    // 0 asks for the whole chain; a driver without mip-maps gives one level.
    struct Case {
        // An 8x8 texture has at most four levels: 8, 4, 2 and 1. Asking for 9 is therefore capped
        // at 4, while 2 and 1 are upper limits in themselves.
        DWORD asked, most;
    } cases[] = {{0, 4}, {D3DX_DEFAULT, 4}, {2, 2}, {9, 4}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked);
        DWORD width = 8, height = 8, levels = c.asked;
        D3DX_SURFACEFORMAT format = D3DX_SF_R5G6B5;
        LPDIRECTDRAWSURFACE7 raw = nullptr;
        ASSERT_EQ(D3DXCreateTexture(device_.Get(), nullptr, &width, &height, &format, nullptr, &raw,
                                    &levels),
                  S_OK);
        ComPtr<IDirectDrawSurface7> texture = ComPtr<IDirectDrawSurface7>::Adopt(raw);
        EXPECT_GE(levels, 1u);
        EXPECT_LE(levels, c.most);
        // The bounds above allow for drivers without mip-maps; this is the exact check, that the
        // reported count equals the levels really attached.
        EXPECT_EQ(levels, LevelsOf(texture.Get()));
    }
}

TEST_F(D3DXTextureCreation, TexturesLiveOnTheDevicesDirectDraw) {
    Made made = Create(device_.Get(), D3DX_SF_R5G6B5, 2, 2);
    ASSERT_EQ(made.result, S_OK);
    ComPtr<IUnknown> owner;
    ASSERT_EQ(made.texture->GetDDInterface(owner.AsVoid()), DD_OK);
    ComPtr<IDirectDraw7> textureDirectDraw;
    // GetDDInterface gives back a plain IUnknown, so IDirectDraw7 is asked for to compare pointers
    // of the same interface.
    ASSERT_EQ(owner->QueryInterface(IID_IDirectDraw7, textureDirectDraw.AsVoid()), DD_OK);
    ComPtr<IDirectDraw7> contextDirectDraw = ComPtr<IDirectDraw7>::Adopt(context_->GetDD());
    EXPECT_EQ(textureDirectDraw.Get(), contextDirectDraw.Get());
}

TEST_F(D3DXTextureCreation, PaletteFormatsAreMadeWithoutAPalette) {
    for (D3DX_SURFACEFORMAT format : {D3DX_SF_PALETTE8, D3DX_SF_PALETTE4}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        Made made = Create(device_.Get(), format, 1, 1);
        // EXPECT is enough here because the texture is not touched afterwards, and PALETTE4 is
        // still tried if PALETTE8 fails.
        EXPECT_EQ(made.result, S_OK);
        EXPECT_EQ(made.format, format);
    }
}

}  // namespace
