// Mip-map chains: one surface per level, each holding the next.
#include <cstring>
#include <vector>

#include "display_test.h"
#include "expected_formats.h"

namespace {

using MipMapTest = DisplayTest;

constexpr DWORD kChain = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
constexpr DWORD kVideo = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
constexpr DWORD kSubLevel = 0x00010000;  // DDSCAPS2_MIPMAPSUBLEVEL

DDSURFACEDESC2 ChainRequest(DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD levels) {
    DDSURFACEDESC2 request = SurfaceRequest(kChain, width, height, &format);
    if (levels) {
        request.dwFlags |= DDSD_MIPMAPCOUNT;
        request.dwMipMapCount = levels;
    }
    return request;
}

// The levels of a chain, as GetAttachedSurface walks them.
std::vector<ComPtr<IDirectDrawSurface7>> Levels(IDirectDrawSurface7* top) {
    std::vector<ComPtr<IDirectDrawSurface7>> levels{ComPtr<IDirectDrawSurface7>::Share(top)};
    for (;;) {
        DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, {0}};
        ComPtr<IDirectDrawSurface7> next;
        if (levels.back()->GetAttachedSurface(&caps, &next) != DD_OK) return levels;
        levels.push_back(std::move(next));
    }
}

TEST_F(MipMapTest, EachLevelHalvesDownToTheCountAskedFor) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    struct Level {
        DWORD width, height;
        LONG pitch;
    };
    struct Case {
        const char* name;
        DDSURFACEDESC2 request;
        std::vector<Level> levels;
    } cases[] = {
        {"A8R8G8B8 8x4, four levels",
         ChainRequest(8, 4, kA8R8G8B8, 4),
         {{8, 4, 32}, {4, 2, 16}, {2, 1, 8}, {1, 1, 8}}},
        {"R5G6B5 8x8, two of four levels", ChainRequest(8, 8, kR5G6B5, 2), {{8, 8, 16}, {4, 4, 8}}},
        {"DXT1 8x8, the whole chain: small levels take a whole block",
         ChainRequest(8, 8, kDXT1, 0),
         {{8, 8, 32}, {4, 4, 8}, {2, 2, 8}, {1, 1, 8}}},
        {"DXT5 4x16, the whole chain",
         ChainRequest(4, 16, kDXT5, 0),
         {{4, 16, 64}, {2, 8, 32}, {1, 4, 16}, {1, 2, 16}, {1, 1, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDSURFACEDESC2 request = c.request;
        ComPtr<IDirectDrawSurface7> top;
        ASSERT_EQ(dd->CreateSurface(&request, &top, nullptr), DD_OK);
        EXPECT_EQ(SoftwareDisplayLiveObjects(), 1 + c.levels.size());
        std::vector<ComPtr<IDirectDrawSurface7>> levels = Levels(top.Get());
        ASSERT_EQ(levels.size(), c.levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "level " << i);
            DDSURFACEDESC2 desc{};
            desc.dwSize = sizeof(desc);
            ASSERT_EQ(levels[i]->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
            EXPECT_EQ(desc.dwWidth, c.levels[i].width);
            EXPECT_EQ(desc.dwHeight, c.levels[i].height);
            EXPECT_EQ(desc.lPitch, c.levels[i].pitch);
            EXPECT_TRUE(desc.dwFlags & DDSD_MIPMAPCOUNT);
            EXPECT_EQ(desc.dwMipMapCount, levels.size() - i) << "levels from here down";
            EXPECT_EQ(desc.ddsCaps.dwCaps,
                      i == 0 ? kChain | kVideo : DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | kVideo);
            EXPECT_EQ(desc.ddsCaps.dwCaps2, i == 0 ? 0u : kSubLevel);
            EXPECT_EQ(Describe(desc.ddpfPixelFormat), Describe(request.ddpfPixelFormat));
            const DWORD rows = (desc.dwFlags & DDSD_LINEARSIZE) ? 1 : desc.dwHeight;
            std::memset(desc.lpSurface, 0x5A, size_t(desc.lPitch) * rows);
            EXPECT_EQ(levels[i]->Unlock(nullptr), DD_OK);
        }
    }
}

TEST_F(MipMapTest, CountsMustFitTheChain) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    DDSURFACEDESC2 unmarked = ChainRequest(8, 8, kR5G6B5, 2);
    unmarked.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    DDSURFACEDESC2 zeroCount = ChainRequest(8, 8, kR5G6B5, 0);
    zeroCount.dwFlags |= DDSD_MIPMAPCOUNT;  // said outright, not left out
    struct Case {
        const char* name;
        DDSURFACEDESC2 request;
        HRESULT expected;
    } cases[] = {
        {"more levels than 8x8 has", ChainRequest(8, 8, kR5G6B5, 5), DDERR_INVALIDPARAMS},
        {"a count of 0", zeroCount, DDERR_INVALIDPARAMS},
        {"two levels without DDSCAPS_MIPMAP", unmarked, DDERR_INVALIDCAPS},
        {"DXT1 top level not whole blocks", ChainRequest(2, 2, kDXT1, 2), DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDSURFACEDESC2 request = c.request;
        ComPtr<IDirectDrawSurface7> surface;
        EXPECT_EQ(dd->CreateSurface(&request, &surface, nullptr), c.expected);
        EXPECT_FALSE(surface);
    }
}

TEST_F(MipMapTest, TheFirstLevelHoldsTheRest) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    DDSURFACEDESC2 request = ChainRequest(16, 16, kX8R8G8B8, 0);
    ComPtr<IDirectDrawSurface7> top;
    ASSERT_EQ(dd->CreateSurface(&request, &top, nullptr), DD_OK);
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 6u) << "DirectDraw and five levels";
    EXPECT_EQ(RefCount(dd.Get()), 6u) << "each level holds DirectDraw";

    ComPtr<IDirectDrawSurface7> second = Levels(top.Get())[1];
    EXPECT_EQ(RefCount(second.Get()), 2u) << "ours and the first level's";
    top.Reset();
    // A level kept by the caller outlives the first one, with the levels below it.
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 5u);
    EXPECT_EQ(Levels(second.Get()).size(), 4u);
    second.Reset();
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 1u);
}

}  // namespace
