// The three devices of a DirectX 7 class adapter. The display stores pixels but draws
// nothing, so the primitive caps claim no rasterisation feature; the device caps say where
// textures and render targets may live and which stages run in "hardware".
#include "platform/software_display/device_kinds.h"

namespace software_display {
namespace {

constexpr DWORD kCommonCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY |
                              D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                              D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                              D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX;
constexpr DWORD kVideoMemoryCaps = D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_TEXTURENONLOCALVIDMEM;

constexpr DeviceKind kDeviceKinds[] = {
    {&IID_IDirect3DRGBDevice, "enumformats software display, RGB emulation", "RGB Emulation", 0},
    {&IID_IDirect3DHALDevice, "enumformats software display, HAL", "Direct3D HAL",
     D3DDEVCAPS_HWRASTERIZATION},
    {&IID_IDirect3DTnLHalDevice, "enumformats software display, T&L HAL", "Direct3D T&L HAL",
     D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT},
};

constexpr DWORD kTextureCoordinateSets = 8;  // the low word of dwFVFCaps
constexpr DWORD kUnlimitedLights = 0xFFFFFFFF;

}  // namespace

DeviceKindList DeviceKinds() {
    return {kDeviceKinds, sizeof(kDeviceKinds) / sizeof(kDeviceKinds[0])};
}

const DeviceKind* FindDeviceKind(REFCLSID guid) {
    for (const DeviceKind& kind : DeviceKinds()) {
        if (*kind.guid == guid) return &kind;
    }
    return nullptr;
}

bool IsHardware(const DeviceKind& kind) {
    return (kind.hardwareCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
}

D3DDEVICEDESC7 DescribeDevice(const DeviceKind& kind) {
    D3DDEVICEDESC7 desc{};
    desc.dwDevCaps = kCommonCaps | kind.hardwareCaps | (IsHardware(kind) ? kVideoMemoryCaps : 0);
    desc.dpcLineCaps.dwSize = sizeof(D3DPRIMCAPS);
    desc.dpcTriCaps.dwSize = sizeof(D3DPRIMCAPS);
    desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    desc.dwMinTextureWidth = 1;
    desc.dwMinTextureHeight = 1;
    desc.dwMaxTextureWidth = kMaxTextureSize;
    desc.dwMaxTextureHeight = kMaxTextureSize;
    desc.dwMaxTextureRepeat = kMaxTextureSize;
    desc.dwMaxTextureAspectRatio = kMaxTextureSize;
    desc.dwMaxAnisotropy = 1;
    desc.dwFVFCaps = kTextureCoordinateSets;
    desc.wMaxTextureBlendStages = 8;
    desc.wMaxSimultaneousTextures = IsHardware(kind) ? 2 : 8;
    // Hardware T&L has a fixed number of lights; software lighting has none.
    desc.dwMaxActiveLights =
        (kind.hardwareCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? 8 : kUnlimitedLights;
    desc.dvMaxVertexW = 1e10f;
    desc.deviceGUID = *kind.guid;
    desc.wMaxUserClipPlanes = 6;
    desc.wMaxVertexBlendMatrices = 4;
    return desc;
}

}  // namespace software_display
