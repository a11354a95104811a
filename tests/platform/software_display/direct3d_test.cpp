// Direct3D 7: the devices on offer, the depth formats, and device creation.
#include <cstring>
#include <string>
#include <vector>

#include "display_test.h"
#include "expected_formats.h"

namespace {

using Direct3DTest = DisplayTest;

struct Offered {
    std::string description, name;
    D3DDEVICEDESC7 desc;
};

HRESULT CALLBACK CollectDevice(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                               LPVOID context) {
    static_cast<std::vector<Offered>*>(context)->push_back({description, name, *desc});
    return D3DENUMRET_OK;
}

ComPtr<IDirect3D7> Direct3DOf(IDirectDraw7* dd) {
    ComPtr<IDirect3D7> d3d;
    EXPECT_EQ(dd->QueryInterface(IID_IDirect3D7, d3d.AsVoid()), S_OK);
    return d3d;
}

TEST_F(Direct3DTest, EnumDevicesOffersRgbHalAndTnlHal) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirect3D7> d3d = Direct3DOf(dd.Get());
    std::vector<Offered> offered;
    ASSERT_EQ(d3d->EnumDevices(CollectDevice, &offered), D3D_OK);
    constexpr DWORD kRaster = D3DDEVCAPS_HWRASTERIZATION;
    constexpr DWORD kTnl = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    struct Expected {
        const char* name;
        const GUID* guid;
        DWORD hardware;  // of kRaster | kTnl
    } expected[] = {
        {"RGB Emulation", &IID_IDirect3DRGBDevice, 0},
        {"Direct3D HAL", &IID_IDirect3DHALDevice, kRaster},
        {"Direct3D T&L HAL", &IID_IDirect3DTnLHalDevice, kRaster | kTnl},
    };
    ASSERT_EQ(offered.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const D3DDEVICEDESC7& desc = offered[i].desc;
        EXPECT_EQ(offered[i].name, expected[i].name);
        EXPECT_NE(offered[i].description.find("software display"), std::string::npos)
            << offered[i].description;
        EXPECT_EQ(desc.deviceGUID, *expected[i].guid);
        EXPECT_EQ(desc.dwDevCaps & (kRaster | kTnl), expected[i].hardware);
        // Hardware devices take textures from video memory; every device from system memory.
        EXPECT_TRUE(desc.dwDevCaps & D3DDEVCAPS_TEXTURESYSTEMMEMORY);
        EXPECT_EQ(!!(desc.dwDevCaps & D3DDEVCAPS_TEXTUREVIDEOMEMORY), expected[i].hardware != 0);
        EXPECT_EQ(desc.dwDeviceRenderBitDepth, DWORD{DDBD_16 | DDBD_32});
        EXPECT_EQ(desc.dwDeviceZBufferBitDepth, DWORD{DDBD_16 | DDBD_24 | DDBD_32});
        EXPECT_EQ(desc.dwMinTextureWidth, 1u);
        EXPECT_EQ(desc.dwMinTextureHeight, 1u);
        EXPECT_EQ(desc.dwMaxTextureWidth, 2048u);
        EXPECT_EQ(desc.dwMaxTextureHeight, 2048u);
        EXPECT_EQ(desc.dpcTriCaps.dwSize, sizeof(D3DPRIMCAPS));
    }
}

HRESULT CALLBACK CancelAtOnce(LPSTR, LPSTR, LPD3DDEVICEDESC7, LPVOID context) {
    ++*static_cast<int*>(context);
    return D3DENUMRET_CANCEL;
}

TEST_F(Direct3DTest, EnumDevicesStopsOnCancel) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirect3D7> d3d = Direct3DOf(dd.Get());
    int calls = 0;
    EXPECT_EQ(d3d->EnumDevices(CancelAtOnce, &calls), D3D_OK);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d3d->EnumDevices(nullptr, &calls), DDERR_INVALIDPARAMS);
}

HRESULT CALLBACK CollectFormat(LPDDPIXELFORMAT format, LPVOID context) {
    static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

HRESULT CALLBACK CancelFormats(LPDDPIXELFORMAT, LPVOID context) {
    ++*static_cast<int*>(context);
    return D3DENUMRET_CANCEL;
}

TEST_F(Direct3DTest, EnumZBufferFormatsListsDepthWithAndWithoutStencil) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirect3D7> d3d = Direct3DOf(dd.Get());
    for (const GUID* device :
         {&IID_IDirect3DRGBDevice, &IID_IDirect3DHALDevice, &IID_IDirect3DTnLHalDevice}) {
        SCOPED_TRACE(device->Data1);
        std::vector<DDPIXELFORMAT> formats;
        ASSERT_EQ(d3d->EnumZBufferFormats(*device, CollectFormat, &formats), D3D_OK);
        ASSERT_EQ(formats.size(), std::size(kZBufferFormats));
        for (size_t i = 0; i < formats.size(); ++i) {
            SCOPED_TRACE(kZBufferFormats[i].name);
            EXPECT_EQ(Describe(formats[i]), Describe(kZBufferFormats[i].format));
            EXPECT_EQ(std::memcmp(&formats[i], &kZBufferFormats[i].format, 32), 0);
        }
    }
    int calls = 0;
    EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, CancelFormats, &calls), D3D_OK);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DRefDevice, CancelFormats, &calls),
              D3DERR_INVALID_DEVICE);
    EXPECT_EQ(d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, nullptr, &calls),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(calls, 1);
}

TEST_F(Direct3DTest, EveryDepthFormatMakesADepthBuffer) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    for (const NamedFormat& z : kZBufferFormats) {
        SCOPED_TRACE(z.name);
        DDSURFACEDESC2 request = SurfaceRequest(DDSCAPS_ZBUFFER, 640, 480, &z.format);
        ComPtr<IDirectDrawSurface7> surface;
        ASSERT_EQ(dd->CreateSurface(&request, &surface, nullptr), DD_OK);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_EQ(desc.lPitch, static_cast<LONG>(640 * z.format.dwZBufferBitDepth / 8));
        EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    }
}

TEST_F(Direct3DTest, CreateDeviceNeedsA16Or32BitTargetInTheRightMemory) {
    constexpr DWORD kTarget = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    struct Case {
        const char* name;
        DWORD caps;
        DDPIXELFORMAT format;
        const GUID* device;
        HRESULT expected;
    } cases[] = {
        {"X8R8G8B8, T&L HAL", kTarget, kX8R8G8B8, &IID_IDirect3DTnLHalDevice, D3D_OK},
        {"A8R8G8B8, HAL", kTarget, kA8R8G8B8, &IID_IDirect3DHALDevice, D3D_OK},
        {"R5G6B5, T&L HAL", kTarget, kR5G6B5, &IID_IDirect3DTnLHalDevice, D3D_OK},
        {"X1R5G5B5, RGB", kTarget, kX1R5G5B5, &IID_IDirect3DRGBDevice, D3D_OK},
        {"A1R5G5B5, HAL", kTarget, kA1R5G5B5, &IID_IDirect3DHALDevice, D3D_OK},
        {"texture as target", DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE, kR5G6B5,
         &IID_IDirect3DTnLHalDevice, D3D_OK},
        {"system memory, RGB", kTarget | DDSCAPS_SYSTEMMEMORY, kX8R8G8B8, &IID_IDirect3DRGBDevice,
         D3D_OK},
        {"system memory, HAL", kTarget | DDSCAPS_SYSTEMMEMORY, kX8R8G8B8, &IID_IDirect3DHALDevice,
         D3DERR_SURFACENOTINVIDMEM},
        {"packed 24 bits", kTarget, kR8G8B8, &IID_IDirect3DTnLHalDevice, DDERR_INVALIDPIXELFORMAT},
        {"X4R4G4B4", kTarget, kX4R4G4B4, &IID_IDirect3DHALDevice, DDERR_INVALIDPIXELFORMAT},
        {"8-bit palette", kTarget, kP8, &IID_IDirect3DTnLHalDevice, DDERR_NOPALETTEATTACHED},
        {"no DDSCAPS_3DDEVICE", DDSCAPS_OFFSCREENPLAIN, kX8R8G8B8, &IID_IDirect3DTnLHalDevice,
         DDERR_INVALIDCAPS},
        {"reference device", kTarget, kX8R8G8B8, &IID_IDirect3DRefDevice, D3DERR_INVALID_DEVICE},
        {"ramp device", kTarget, kX8R8G8B8, &IID_IDirect3DRampDevice, D3DERR_INVALID_DEVICE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IDirectDraw7> dd = MakeDirectDraw();
        ComPtr<IDirect3D7> d3d = Direct3DOf(dd.Get());
        DDSURFACEDESC2 request = SurfaceRequest(c.caps, 640, 480, &c.format);
        ComPtr<IDirectDrawSurface7> target;
        ASSERT_EQ(dd->CreateSurface(&request, &target, nullptr), DD_OK);
        IDirect3DDevice7* device = reinterpret_cast<IDirect3DDevice7*>(1);
        EXPECT_EQ(d3d->CreateDevice(*c.device, target.Get(), &device), c.expected);
        if (c.expected == D3D_OK) {
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->Release(), 0u);
        } else {
            EXPECT_EQ(device, nullptr);
            EXPECT_EQ(RefCount(target.Get()), 1u) << "a failed device holds nothing";
        }
    }
}

TEST_F(Direct3DTest, CreateDeviceChecksItsArguments) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirectDraw7> otherDd = MakeDirectDraw();
    ComPtr<IDirect3D7> d3d = Direct3DOf(dd.Get());
    DDSURFACEDESC2 request =
        SurfaceRequest(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, 16, 16, &kX8R8G8B8);
    ComPtr<IDirectDrawSurface7> foreign;
    ASSERT_EQ(otherDd->CreateSurface(&request, &foreign, nullptr), DD_OK);
    ComPtr<IDirect3DDevice7> device;
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, nullptr, &device), DDERR_INVALIDPARAMS);
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, foreign.Get(), &device),
              DDERR_INVALIDPARAMS)
        << "a target of another DirectDraw object";
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, foreign.Get(), nullptr),
              DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DTest, OneDeviceAtATimePerDirectDrawObject) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirectDraw7> otherDd = MakeDirectDraw();
    DDSURFACEDESC2 request =
        SurfaceRequest(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, 64, 64, &kR5G6B5);
    ComPtr<IDirectDrawSurface7> first, second, other;
    ASSERT_EQ(dd->CreateSurface(&request, &first, nullptr), DD_OK);
    ASSERT_EQ(dd->CreateSurface(&request, &second, nullptr), DD_OK);
    ASSERT_EQ(otherDd->CreateSurface(&request, &other, nullptr), DD_OK);
    ComPtr<IDirect3D7> d3d = Direct3DOf(dd.Get());
    ComPtr<IDirect3D7> otherD3d = Direct3DOf(otherDd.Get());

    ComPtr<IDirect3DDevice7> device, again, elsewhere;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DTnLHalDevice, first.Get(), &device), D3D_OK);
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, second.Get(), &again), DDERR_INVALIDPARAMS);
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DTnLHalDevice, first.Get(), &again),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(otherD3d->CreateDevice(IID_IDirect3DTnLHalDevice, other.Get(), &elsewhere), D3D_OK)
        << "another DirectDraw object has a place of its own";
    device.Reset();
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, second.Get(), &again), D3D_OK)
        << "the place is free again once the device is gone";
}

}  // namespace
