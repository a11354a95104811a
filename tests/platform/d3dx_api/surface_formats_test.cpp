// D3DXGetMaxSurfaceFormats / D3DXGetSurfaceFormat on the software display, compared with
// what the display's own DirectDraw and Direct3D enumerate.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"
#include "started_d3dx.h"

namespace {

using FormatList = std::vector<D3DX_SURFACEFORMAT>;

// The classes the tests loop over. ClassOf returns the first five but not D3DX_SC_COLORRENDERTGT:
// a render target is a role that a colour format may also fill, so it has a test of its own.
constexpr DWORD kClasses[] = {D3DX_SC_DEPTHBUFFER, D3DX_SC_STENCILBUFFER, D3DX_SC_COLORTEXTURE,
                              D3DX_SC_BUMPMAP,     D3DX_SC_LUMINANCEMAP,  D3DX_SC_COLORRENDERTGT};

// The class each D3DX format belongs to, written out by hand.
DWORD ClassOf(D3DX_SURFACEFORMAT format) {
    // Zero means "no class", and SetUp uses it to drop unnamed formats. Colour, alpha-only, DXT,
    // YUV and palette formats all reach the default, so a new depth, bump or luminance format has
    // to be given a case here or it counts as a colour texture.
    switch (format) {
        case D3DX_SF_UNKNOWN:
            return 0;
        case D3DX_SF_L8:
        case D3DX_SF_A8L8:
            return D3DX_SC_LUMINANCEMAP;
        case D3DX_SF_U8V8:
        case D3DX_SF_U5V5L6:
        case D3DX_SF_U8V8L8:
            return D3DX_SC_BUMPMAP;
        case D3DX_SF_Z16S0:
        case D3DX_SF_Z32S0:
            return D3DX_SC_DEPTHBUFFER;
        // A single stencil bit is enough for the stencil class: Z15S1 belongs here, while Z16S0
        // counts as plain depth.
        case D3DX_SF_Z15S1:
        case D3DX_SF_Z24S8:
        case D3DX_SF_S1Z15:
        case D3DX_SF_S8Z24:
            return D3DX_SC_STENCILBUFFER;
        default:
            return D3DX_SC_COLORTEXTURE;
    }
}

// Reads a whole list through the public calls: the count first, then each index below it. The mode
// is copied because the API takes a non-const pointer. A count of 0 gives an empty list without
// asking for any format.
FormatList D3DXList(const D3DX_VIDMODE& mode, DWORD surfaceClass) {
    D3DX_VIDMODE asked = mode;
    FormatList list;
    DWORD count = D3DXGetMaxSurfaceFormats(D3DX_DEFAULT, &asked, surfaceClass);
    for (DWORD i = 0; i < count; ++i) {
        // If the call fails without writing, UNKNOWN goes into the list, so a comparison with the
        // enumerated formats fails too.
        D3DX_SURFACEFORMAT format = D3DX_SF_UNKNOWN;
        EXPECT_EQ(D3DXGetSurfaceFormat(D3DX_DEFAULT, &asked, surfaceClass, i, &format), S_OK);
        list.push_back(format);
    }
    return list;
}

// Several pixel formats can map to one D3DX format, and those without a name all become UNKNOWN,
// so each result is kept once, at its first appearance. That order matters, because the tests
// compare whole lists.
HRESULT CALLBACK CollectFormat(LPDDPIXELFORMAT format, LPVOID list) {
    D3DX_SURFACEFORMAT named = D3DXMakeSurfaceFormat(format);
    auto* formats = static_cast<std::vector<D3DX_SURFACEFORMAT>*>(list);
    if (std::find(formats->begin(), formats->end(), named) == formats->end())
        formats->push_back(named);
    return D3DENUMRET_OK;
}

// The texture and depth formats of the T&L HAL, enumerated directly, with their classes.
class D3DXSurfaceFormatLists : public StartedD3DX {
  protected:
    // Texture formats can only be enumerated by a device, and a device needs a render target, so
    // SetUp builds a small one of its own. Everything local is released on return, leaving just
    // the list of formats.
    void SetUp() override {
        StartedD3DX::SetUp();
        ComPtr<IDirectDraw7> directDraw;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, directDraw.AsVoid(), IID_IDirectDraw7, nullptr),
                  DD_OK);
        // DirectDraw refuses to create surfaces until a cooperative level is set.
        ASSERT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        ComPtr<IDirect3D7> direct3d;
        ASSERT_EQ(directDraw->QueryInterface(IID_IDirect3D7, direct3d.AsVoid()), DD_OK);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = desc.dwHeight = 8;
        // Without DDSCAPS_3DDEVICE the surface could not serve as the device's render target.
        // Nothing is drawn, so 8x8 is large enough.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        ASSERT_EQ(D3DXMakeDDPixelFormat(D3DX_SF_X8R8G8B8, &desc.ddpfPixelFormat), S_OK);
        ComPtr<IDirectDrawSurface7> target;
        ASSERT_EQ(directDraw->CreateSurface(&desc, &target, nullptr), DD_OK);
        ComPtr<IDirect3DDevice7> device;
        ASSERT_EQ(direct3d->CreateDevice(IID_IDirect3DTnLHalDevice, target.Get(), &device), D3D_OK);
        FormatList named;
        device->EnumTextureFormats(CollectFormat, &named);
        // Depth formats go into the same list after the textures. Enumerated filters by class, so
        // only the order within a class reaches the comparisons.
        direct3d->EnumZBufferFormats(IID_IDirect3DTnLHalDevice, CollectFormat, &named);
        for (D3DX_SURFACEFORMAT format : named)
            if (ClassOf(format)) enumerated_.push_back(format);
    }

    FormatList Enumerated(DWORD surfaceClass) const {
        FormatList list;
        for (D3DX_SURFACEFORMAT format : enumerated_)
            if (ClassOf(format) == surfaceClass) list.push_back(format);
        return list;
    }

    FormatList enumerated_;
};

TEST_F(D3DXSurfaceFormatLists, EnumeratedClassesAreWhatTheDeviceEnumerates) {
    for (DWORD bpp : {16u, 24u, 32u}) {
        // The expected list does not depend on bpp: these classes must come out the same for 16,
        // 24 and 32 bits. Only render targets follow the depth of the mode.
        const D3DX_VIDMODE mode = {640, 480, bpp, 0};
        for (DWORD surfaceClass : kClasses) {
            if (surfaceClass == D3DX_SC_COLORRENDERTGT) continue;
            SCOPED_TRACE(testing::Message() << bpp << " bpp, class " << surfaceClass);
            FormatList expected = Enumerated(surfaceClass);
            EXPECT_FALSE(expected.empty()) << "the display offers formats of every class";
            EXPECT_EQ(D3DXList(mode, surfaceClass), expected);
        }
    }
}

TEST_F(D3DXSurfaceFormatLists, RenderTargetsAreTheFormatsOfTheModeDepthADeviceAccepts) {
    struct Case {
        DWORD bpp;
        // A lower bound: the list may hold more formats, provided they pass the checks below. An
        // empty one is stricter and means that no format may be listed at all.
        FormatList mustHave;
    } cases[] = {
        {16, {D3DX_SF_R5G6B5, D3DX_SF_R5G5B5}},
        {24, {}},  // the display draws into no packed 24-bit surface
        {32, {D3DX_SF_X8R8G8B8, D3DX_SF_A8R8G8B8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp");
        FormatList list = D3DXList({640, 480, c.bpp, 0}, D3DX_SC_COLORRENDERTGT);
        for (D3DX_SURFACEFORMAT format : c.mustHave)
            EXPECT_NE(std::find(list.begin(), list.end(), format), list.end()) << format;
        if (c.mustHave.empty()) {
            EXPECT_TRUE(list.empty());
        }
        for (D3DX_SURFACEFORMAT format : list) {
            DDPIXELFORMAT pixelFormat;
            ASSERT_EQ(D3DXMakeDDPixelFormat(format, &pixelFormat), S_OK);
            // The bit count shares its storage with the counts of other kinds of format, so it
            // means RGB bits only if this flag is set. R5G5B5 uses 15 bits but is stored in 16,
            // which is why it belongs to the 16-bit mode.
            EXPECT_EQ(pixelFormat.dwFlags & DDPF_RGB, DDPF_RGB) << format;
            EXPECT_EQ(pixelFormat.dwRGBBitCount, c.bpp) << format;
        }
    }
}

TEST_F(D3DXSurfaceFormatLists, ModesTheAdapterDoesNotOfferHaveNoFormats) {
    // Shows that naming a rate is not itself the reason for a refusal: 60 is accepted, while the
    // last absent mode differs from this one only in asking for 75.
    const D3DX_VIDMODE offered = {640, 480, 16, 60};
    EXPECT_EQ(D3DXList(offered, D3DX_SC_COLORTEXTURE), Enumerated(D3DX_SC_COLORTEXTURE))
        << "the adapter's own refresh rate";
    const D3DX_VIDMODE absent[] = {
        {640, 480, 15, 0}, {641, 480, 16, 0}, {1600, 1200, 32, 0}, {640, 480, 16, 75}};
    for (const D3DX_VIDMODE& mode : absent) {
        SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height << "x" << mode.bpp
                                        << "@" << mode.refreshRate);
        for (DWORD surfaceClass : kClasses) {
            D3DX_VIDMODE asked = mode;
            EXPECT_EQ(D3DXGetMaxSurfaceFormats(D3DX_DEFAULT, &asked, surfaceClass), 0u);
            D3DX_SURFACEFORMAT format = D3DX_SF_UNKNOWN;
            // With no formats in the mode, even index 0 is past the end, hence the same code as
            // for an index that is too large.
            EXPECT_EQ(D3DXGetSurfaceFormat(D3DX_DEFAULT, &asked, surfaceClass, 0, &format),
                      D3DXERR_INVALIDPARAMETER);
        }
    }
}

TEST_F(D3DXSurfaceFormatLists, WrongArgumentsAnswerErrorsAndWriteNothing) {
    D3DX_VIDMODE mode = {640, 480, 32, 0};
    // The count doubles as the first invalid index for the "index past the end" row, so the row
    // holds however many formats the display offers.
    const DWORD textures = D3DXGetMaxSurfaceFormats(D3DX_DEFAULT, &mode, D3DX_SC_COLORTEXTURE);
    ASSERT_GT(textures, 0u);
    // Each row spoils one argument and leaves the others valid, so the code it expects can be put
    // down to that argument. The two classes of the second row are both valid on their own.
    struct Case {
        const char* what;
        DWORD device;
        D3DX_VIDMODE* mode;
        DWORD surfaceClass;
        DWORD index;
        HRESULT expected;
    } cases[] = {
        {"no class", D3DX_DEFAULT, &mode, 0, 0, D3DXERR_INVALIDPARAMETER},
        {"two classes", D3DX_DEFAULT, &mode, D3DX_SC_DEPTHBUFFER | D3DX_SC_STENCILBUFFER, 0,
         D3DXERR_INVALIDPARAMETER},
        {"unknown class", D3DX_DEFAULT, &mode, 0x40, 0, D3DXERR_INVALIDPARAMETER},
        {"index past the end", D3DX_DEFAULT, &mode, D3DX_SC_COLORTEXTURE, textures,
         D3DXERR_INVALIDPARAMETER},
        {"no mode", D3DX_DEFAULT, nullptr, D3DX_SC_COLORTEXTURE, 0, D3DXERR_NULLPOINTER},
        {"device past the end", 1000, &mode, D3DX_SC_COLORTEXTURE, 0,
         D3DXERR_INVALIDD3DXDEVICEINDEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker set afresh for each row, so that any write by a failing call shows.
        D3DX_SURFACEFORMAT format = static_cast<D3DX_SURFACEFORMAT>(12345);
        EXPECT_EQ(D3DXGetSurfaceFormat(c.device, c.mode, c.surfaceClass, c.index, &format),
                  c.expected);
        EXPECT_EQ(format, 12345) << "written on failure";
        // The count takes no index, so the arguments of the "index past the end" row are valid for
        // it and would give the full count, not 0.
        if (c.index == 0) {
            EXPECT_EQ(D3DXGetMaxSurfaceFormats(c.device, c.mode, c.surfaceClass), 0u);
        }
    }
    // Tested apart from the table because the loop always passes a place to write to.
    EXPECT_EQ(D3DXGetSurfaceFormat(D3DX_DEFAULT, &mode, D3DX_SC_COLORTEXTURE, 0, nullptr),
              D3DXERR_NULLPOINTER);
}

TEST_F(D3DXSurfaceFormatLists, QueriesWorkWhileAContextHoldsADevice) {
    // A DirectDraw object carries one device at a time: the queries must make their own.
    LPD3DXCONTEXT context = nullptr;
    ASSERT_EQ(D3DXCreateContextEx(D3DX_DEFAULT, 0, nullptr, nullptr, 32, D3DX_DEFAULT, D3DX_DEFAULT,
                                  D3DX_DEFAULT, D3DX_DEFAULT, 640, 480, D3DX_DEFAULT, &context),
              S_OK);
    // The mode differs from the context's 640x480 in 32 bits, so the answer cannot simply come
    // from what the context has set up.
    EXPECT_EQ(D3DXList({800, 600, 16, 0}, D3DX_SC_COLORTEXTURE), Enumerated(D3DX_SC_COLORTEXTURE));
    EXPECT_FALSE(D3DXList({800, 600, 16, 0}, D3DX_SC_COLORRENDERTGT).empty());
    // The fixture does not know about this context. It has to be released before TearDown stops
    // D3DX and expects no live objects.
    context->Release();
}

}  // namespace
