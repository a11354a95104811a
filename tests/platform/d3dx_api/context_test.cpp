// D3DXCreateContextEx and the context object on the software display.
#include <gtest/gtest.h>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"
#include "started_d3dx.h"

namespace {

using D3DXContextCreation = StartedD3DX;

// Fixes the size at 640x480 and leaves the device index, back buffer count and refresh rate at
// their defaults, so a test names just the bits it is about. The parameter order differs from
// D3DXCreateContextEx: here depth and stencil come before alpha, there alpha comes first. Mind
// this when passing bits by position, since all of them are DWORDs and the compiler accepts any
// order.
HRESULT CreateContext(HWND window, LPD3DXCONTEXT* context, DWORD colorBits, DWORD flags = 0,
                      DWORD depthBits = D3DX_DEFAULT, DWORD stencilBits = D3DX_DEFAULT,
                      DWORD alphaBits = D3DX_DEFAULT) {
    return D3DXCreateContextEx(D3DX_DEFAULT, flags, window, nullptr, colorBits, alphaBits,
                               depthBits, stencilBits, D3DX_DEFAULT, 640, 480, D3DX_DEFAULT,
                               context);
}

// Returns the description by value, so a failed call is reported with EXPECT_EQ: gtest's ASSERT
// macros return without a value and compile in void functions only. After a failure the caller
// gets zeros apart from dwSize.
DDSURFACEDESC2 DescOf(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 desc = {};
    // DirectDraw tells the version of the structure by its size, so this must be set before the
    // call.
    desc.dwSize = sizeof desc;
    EXPECT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    return desc;
}

// The depth buffer attached to a render target, or null.
ComPtr<IDirectDrawSurface7> DepthBufferOf(IDirectDrawSurface7* target) {
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_ZBUFFER;
    ComPtr<IDirectDrawSurface7> depth;
    // The attached surface comes with a reference of its own, which the ComPtr releases. Any
    // failure counts as no depth buffer, so callers that need one must test the result.
    if (target->GetAttachedSurface(&caps, &depth) != DD_OK) return nullptr;
    return depth;
}

// Follows the objects from the context to the device, its render target and the depth buffer
// attached to that, and checks each against the request. Depth and stencil stay at D3DX_DEFAULT
// here; the next test varies them.
TEST_F(D3DXContextCreation, WindowedContextIsARenderTargetWithDepthAndTheBestDevice) {
    struct Case {
        DWORD colorBits;
        D3DX_SURFACEFORMAT targetFormat;
    } cases[] = {
        {16, D3DX_SF_R5G6B5},
        {32, D3DX_SF_X8R8G8B8},
        {D3DX_DEFAULT, D3DX_SF_X8R8G8B8},  // the desktop's depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour bits " << c.colorBits);
        LPD3DXCONTEXT context = nullptr;
        ASSERT_EQ(CreateContext(Window(), &context, c.colorBits), S_OK);
        // The getters hand out a counted reference. Adopt takes it over without adding another, so
        // each ComPtr gives back exactly what the getter added and the fixture's leak check holds.
        ComPtr<IDirect3DDevice7> device = ComPtr<IDirect3DDevice7>::Adopt(context->GetD3DDevice());
        ComPtr<IDirect3D7> direct3d = ComPtr<IDirect3D7>::Adopt(context->GetD3D());
        ComPtr<IDirectDraw7> directDraw = ComPtr<IDirectDraw7>::Adopt(context->GetDD());
        ASSERT_TRUE(device && direct3d && directDraw);

        D3DDEVICEDESC7 caps = {};
        ASSERT_EQ(device->GetCaps(&caps), D3D_OK);
        // With the device index left at D3DX_DEFAULT, the transform and lighting HAL device is the
        // one expected.
        EXPECT_EQ(caps.deviceGUID, IID_IDirect3DTnLHalDevice);
        ComPtr<IDirectDrawSurface7> target;
        ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
        DDSURFACEDESC2 desc = DescOf(target.Get());
        EXPECT_EQ(desc.dwWidth, 640u);
        EXPECT_EQ(desc.dwHeight, 480u);
        // Turns the pixel format's masks and bit counts into one D3DX format, which tells apart
        // layouts that a bit count alone would not.
        EXPECT_EQ(D3DXMakeSurfaceFormat(&desc.ddpfPixelFormat), c.targetFormat);
        // Masking with both flags and comparing with both demands that each is set; a test for
        // non-zero would pass with one of them. Other caps bits are ignored.
        EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE),
                  DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        // The target lives on the context's DirectDraw object.
        ComPtr<IUnknown> owner;
        // GetDDInterface answers with an IUnknown. Interfaces of one object may have different
        // addresses, so the owner is asked for IDirectDraw7 before its pointer is compared with
        // the context's.
        ASSERT_EQ(target->GetDDInterface(owner.AsVoid()), DD_OK);
        ComPtr<IDirectDraw7> ownerDirectDraw;
        ASSERT_EQ(owner->QueryInterface(IID_IDirectDraw7, ownerDirectDraw.AsVoid()), DD_OK);
        EXPECT_EQ(ownerDirectDraw.Get(), directDraw.Get());

        ComPtr<IDirectDrawSurface7> depth = DepthBufferOf(target.Get());
        ASSERT_TRUE(depth) << "no depth buffer attached";
        DDSURFACEDESC2 depthDesc = DescOf(depth.Get());
        EXPECT_EQ(depthDesc.dwWidth, 640u);
        // Its best: the most depth bits, and no stencil when none was asked for.
        EXPECT_EQ(D3DXMakeSurfaceFormat(&depthDesc.ddpfPixelFormat), D3DX_SF_Z32S0);
        // The context is a raw pointer and has to be released by hand in each round. The ComPtrs
        // still hold the device, surfaces and DirectDraw at this point and let go at the end of
        // the loop body.
        context->Release();
    }
}

// A default leaves the choice open, while 0 asks for none. With 8 stencil bits and default depth
// the answer is Z24S8, not the Z32S0 of the previous test, because the stencil request must be met
// first. Zero depth bits mean no depth buffer, even with the stencil left at its default.
TEST_F(D3DXContextCreation, DepthAndStencilBitsChooseTheDepthBuffer) {
    struct Case {
        DWORD depthBits, stencilBits;
        D3DX_SURFACEFORMAT expected;  // UNKNOWN: no depth buffer
    } cases[] = {
        {16, D3DX_DEFAULT, D3DX_SF_Z16S0},
        {16, 0, D3DX_SF_Z16S0},
        {15, 1, D3DX_SF_Z15S1},
        {24, 8, D3DX_SF_Z24S8},
        {D3DX_DEFAULT, 8, D3DX_SF_Z24S8},
        {0, D3DX_DEFAULT, D3DX_SF_UNKNOWN},
        {0, 0, D3DX_SF_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depthBits << " stencil " << c.stencilBits);
        LPD3DXCONTEXT context = nullptr;
        // The target has 16 colour bits in every case, so the 24+8 case also shows that a 32-bit
        // depth buffer may go with a 16-bit target.
        ASSERT_EQ(CreateContext(Window(), &context, 16, 0, c.depthBits, c.stencilBits), S_OK);
        ComPtr<IDirect3DDevice7> device = ComPtr<IDirect3DDevice7>::Adopt(context->GetD3DDevice());
        ComPtr<IDirectDrawSurface7> target;
        ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
        ComPtr<IDirectDrawSurface7> depth = DepthBufferOf(target.Get());
        if (c.expected == D3DX_SF_UNKNOWN) {
            EXPECT_FALSE(depth);
        } else {
            ASSERT_TRUE(depth);
            DDSURFACEDESC2 desc = DescOf(depth.Get());
            EXPECT_EQ(D3DXMakeSurfaceFormat(&desc.ddpfPixelFormat), c.expected);
        }
        context->Release();
    }
}

// Uses raw pointers on purpose of counting: every getter call must be matched by one Release, and
// the objects must keep working after the context is gone.
TEST_F(D3DXContextCreation, GettersAddAReferenceThatOutlivesTheContext) {
    LPD3DXCONTEXT context = nullptr;
    ASSERT_EQ(CreateContext(Window(), &context, 16), S_OK);
    LPDIRECT3DDEVICE7 device = context->GetD3DDevice();
    LPDIRECT3D7 direct3d = context->GetD3D();
    LPDIRECTDRAW7 directDraw = context->GetDD();
    // A repeated call returns the same device, not a new one, and adds a second reference.
    EXPECT_EQ(context->GetD3DDevice(), device);
    device->Release();  // the second getter's reference
    // Zero is the count of the context alone. The device, Direct3D and DirectDraw are still held
    // by the references taken above.
    EXPECT_EQ(context->Release(), 0u);
    // An ASSERT, because the calls below would go through dangling pointers if the context had
    // taken its objects with it.
    ASSERT_GT(SoftwareDisplayLiveObjects(), 0u);
    D3DDEVICEDESC7 caps = {};
    EXPECT_EQ(device->GetCaps(&caps), D3D_OK);
    DDSURFACEDESC2 mode = {};
    mode.dwSize = sizeof mode;
    EXPECT_EQ(directDraw->GetDisplayMode(&mode), DD_OK);
    device->Release();
    direct3d->Release();
    directDraw->Release();
    // The fixture checks that nothing is left.
}

TEST_F(D3DXContextCreation, ContextsAreReferenceCountedAndIndependent) {
    LPD3DXCONTEXT first = nullptr;
    LPD3DXCONTEXT second = nullptr;
    ASSERT_EQ(CreateContext(Window(), &first, 16), S_OK);
    // Each context has its own DirectDraw object, so both get a device.
    ASSERT_EQ(CreateContext(Window(), &second, 32), S_OK);
    ComPtr<IDirectDraw7> a = ComPtr<IDirectDraw7>::Adopt(first->GetDD());
    ComPtr<IDirectDraw7> b = ComPtr<IDirectDraw7>::Adopt(second->GetDD());
    EXPECT_NE(a.Get(), b.Get());
    // A new context starts at one reference, so AddRef gives 2 and Release brings it back to 1.
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // QueryInterface raised the count from 1 to 2, and releasing through the IUnknown brings it to
    // 1: both interfaces share one count.
    EXPECT_EQ(unknown->Release(), 1u);
    // Starts as a non-null value, its own address, so the null check below proves that the refused
    // query cleared it.
    void* other = &other;
    EXPECT_EQ(first->QueryInterface(IID_IDirectDraw7, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    a.Reset();
    b.Reset();
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

// Each row breaks one request and leaves the rest valid. The alpha row asks for 2 bits, while the
// 16-bit formats with alpha have 1 or 4.
TEST_F(D3DXContextCreation, FailuresLeaveNothingBehind) {
    struct Case {
        const char* what;
        DWORD colorBits, flags, depthBits, stencilBits, alphaBits;
        HRESULT expected;  // S_OK: any failure
    } cases[] = {
        {"packed 24 bits: the device refuses the target", 24, 0, D3DX_DEFAULT, D3DX_DEFAULT,
         D3DX_DEFAULT, S_OK},
        {"8 bits: no RGB render target", 8, 0, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
         D3DXERR_INVALIDMODE},
        {"alpha bits no 16-bit format has", 16, 0, D3DX_DEFAULT, D3DX_DEFAULT, 2,
         D3DXERR_INVALIDMODE},
        {"more stencil than any depth buffer", 16, 0, D3DX_DEFAULT, 16, D3DX_DEFAULT,
         D3DXERR_NOZBUFFERAVAILABLE},
        {"more depth than any depth buffer", 32, 0, 48, D3DX_DEFAULT, D3DX_DEFAULT,
         D3DXERR_NOZBUFFERAVAILABLE},
        {"fullscreen", 16, D3DX_CONTEXT_FULLSCREEN, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
         D3DXERR_CAPSNOTSUPPORTED},
        {"fullscreen and offscreen", 16, D3DX_CONTEXT_FULLSCREEN | D3DX_CONTEXT_OFFSCREEN,
         D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DXERR_INVALIDPARAMETER},
        {"unknown flag", 16, 0x100, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
         D3DXERR_INVALIDPARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A non-null start value shows that the failed call itself sets the output to null. The
        // pointer is never followed.
        LPD3DXCONTEXT context = reinterpret_cast<LPD3DXCONTEXT>(&context);
        HRESULT result = CreateContext(Window(), &context, c.colorBits, c.flags, c.depthBits,
                                       c.stencilBits, c.alphaBits);
        if (c.expected == S_OK)
            EXPECT_NE(result, S_OK);
        else
            EXPECT_EQ(result, c.expected);
        EXPECT_EQ(context, nullptr);
        // Checked after every row, so a leak is reported with the case that caused it. It works
        // because no context is held between rows.
        EXPECT_EQ(SoftwareDisplayLiveObjects(), 0u);
    }
    // Without a place for the result the call fails with its own code. The window is null here
    // too, yet the missing output pointer is what gets reported.
    EXPECT_EQ(D3DXCreateContextEx(D3DX_DEFAULT, 0, nullptr, nullptr, 16, D3DX_DEFAULT, D3DX_DEFAULT,
                                  D3DX_DEFAULT, D3DX_DEFAULT, 640, 480, D3DX_DEFAULT, nullptr),
              D3DXERR_NULLPOINTER);
    LPD3DXCONTEXT context = nullptr;
    // The window is null again, and the device index is still the error expected.
    EXPECT_EQ(D3DXCreateContextEx(99, 0, nullptr, nullptr, 16, D3DX_DEFAULT, D3DX_DEFAULT,
                                  D3DX_DEFAULT, D3DX_DEFAULT, 640, 480, D3DX_DEFAULT, &context),
              D3DXERR_INVALIDD3DXDEVICEINDEX);
}

TEST_F(D3DXContextCreation, OffscreenContextNeedsNoWindow) {
    LPD3DXCONTEXT context = nullptr;
    // The window may be null because of the offscreen flag. Width and height differ, 64 and 32, so
    // swapping them would show in the checks below.
    ASSERT_EQ(D3DXCreateContextEx(D3DX_DEFAULT, D3DX_CONTEXT_OFFSCREEN, nullptr, nullptr, 32,
                                  D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 64, 32,
                                  D3DX_DEFAULT, &context),
              S_OK);
    ComPtr<IDirect3DDevice7> device = ComPtr<IDirect3DDevice7>::Adopt(context->GetD3DDevice());
    ComPtr<IDirectDrawSurface7> target;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    DDSURFACEDESC2 desc = DescOf(target.Get());
    EXPECT_EQ(desc.dwWidth, 64u);
    EXPECT_EQ(desc.dwHeight, 32u);
    context->Release();
}

}  // namespace
