// Our D3DX: the Direct3DX utility layer of DirectX 7 that the program uses, on every platform.
// It works only through DirectDrawCreateEx and the DirectDraw 7 / Direct3D 7 interfaces.
#pragma once

#include <cstdint>

#include "platform/dx7.h"

constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFF;

enum D3DX_SURFACEFORMAT : int32_t {
    D3DX_SF_UNKNOWN = 0,
    D3DX_SF_R8G8B8 = 1,
    D3DX_SF_A8R8G8B8 = 2,
    D3DX_SF_X8R8G8B8 = 3,
    D3DX_SF_R5G6B5 = 4,
    D3DX_SF_R5G5B5 = 5,
    D3DX_SF_PALETTE4 = 6,
    D3DX_SF_PALETTE8 = 7,
    D3DX_SF_A1R5G5B5 = 8,
    D3DX_SF_X4R4G4B4 = 9,
    D3DX_SF_A4R4G4B4 = 10,
    D3DX_SF_L8 = 11,
    D3DX_SF_A8L8 = 12,
    D3DX_SF_U8V8 = 13,
    D3DX_SF_U5V5L6 = 14,
    D3DX_SF_U8V8L8 = 15,
    D3DX_SF_UYVY = 16,
    D3DX_SF_YUY2 = 17,
    D3DX_SF_DXT1 = 18,
    D3DX_SF_DXT3 = 19,
    D3DX_SF_DXT5 = 20,
    D3DX_SF_R3G3B2 = 21,
    D3DX_SF_A8 = 22,
    D3DX_SF_TEXTUREMAX = 23,
    D3DX_SF_Z16S0 = 256,
    D3DX_SF_Z32S0 = 257,
    D3DX_SF_Z15S1 = 258,
    D3DX_SF_Z24S8 = 259,
    D3DX_SF_S1Z15 = 260,
    D3DX_SF_S8Z24 = 261,
    D3DX_SF_DEPTHMAX = 262,
    D3DX_SF_FORCEMAX = 0x7FFFFFFF,
};

// Surface classes: exactly one is passed to each surface-format query.
constexpr DWORD D3DX_SC_DEPTHBUFFER = 0x01;
constexpr DWORD D3DX_SC_STENCILBUFFER = 0x02;
constexpr DWORD D3DX_SC_COLORTEXTURE = 0x04;
constexpr DWORD D3DX_SC_BUMPMAP = 0x08;
constexpr DWORD D3DX_SC_LUMINANCEMAP = 0x10;
constexpr DWORD D3DX_SC_COLORRENDERTGT = 0x20;

enum D3DX_FILTERTYPE : int32_t {
    D3DX_FT_POINT = 0x01,
    D3DX_FT_LINEAR = 0x02,
    D3DX_FT_DEFAULT = static_cast<int32_t>(0xFFFFFFFF),
};

// Context flags of D3DXCreateContextEx; 0 asks for a windowed context.
constexpr DWORD D3DX_CONTEXT_FULLSCREEN = 0x00000001;
constexpr DWORD D3DX_CONTEXT_OFFSCREEN = 0x00000002;

// Hardware levels of D3DX_DEVICEDESC::hwLevel.
constexpr DWORD D3DX_HWLEVEL_NULL = 0;
constexpr DWORD D3DX_HWLEVEL_REFERENCE = 1;
constexpr DWORD D3DX_HWLEVEL_2D = 2;
constexpr DWORD D3DX_HWLEVEL_RASTER = 3;
constexpr DWORD D3DX_HWLEVEL_TL = 4;

struct D3DX_VIDMODE {
    DWORD width;
    DWORD height;
    DWORD bpp;
    DWORD refreshRate;
};

struct D3DX_DEVICEDESC {
    DWORD deviceIndex;
    DWORD hwLevel;
    DDDEVICEIDENTIFIER2 ddDeviceID;
    char driverDesc[256];
    GUID* pDriverGUID;
};

// D3DX's own result codes.
constexpr HRESULT D3DXERR_NOMEMORY = static_cast<HRESULT>(0xC8770BB8u);
constexpr HRESULT D3DXERR_NULLPOINTER = static_cast<HRESULT>(0xC8770BB9u);
constexpr HRESULT D3DXERR_INVALIDD3DXDEVICEINDEX = static_cast<HRESULT>(0xC8770BBAu);
constexpr HRESULT D3DXERR_NODIRECTDRAWAVAILABLE = static_cast<HRESULT>(0xC8770BBBu);
constexpr HRESULT D3DXERR_NODIRECT3DAVAILABLE = static_cast<HRESULT>(0xC8770BBCu);
constexpr HRESULT D3DXERR_NODIRECT3DDEVICEAVAILABLE = static_cast<HRESULT>(0xC8770BBDu);
constexpr HRESULT D3DXERR_NOPRIMARYAVAILABLE = static_cast<HRESULT>(0xC8770BBEu);
constexpr HRESULT D3DXERR_NOZBUFFERAVAILABLE = static_cast<HRESULT>(0xC8770BBFu);
constexpr HRESULT D3DXERR_NOBACKBUFFERAVAILABLE = static_cast<HRESULT>(0xC8770BC0u);
constexpr HRESULT D3DXERR_COULDNTUPDATECAPS = static_cast<HRESULT>(0xC8770BC1u);
constexpr HRESULT D3DXERR_NOZBUFFER = static_cast<HRESULT>(0xC8770BC2u);
constexpr HRESULT D3DXERR_INVALIDMODE = static_cast<HRESULT>(0xC8770BC3u);
constexpr HRESULT D3DXERR_INVALIDPARAMETER = static_cast<HRESULT>(0xC8770BC4u);
constexpr HRESULT D3DXERR_INITFAILED = static_cast<HRESULT>(0xC8770BC5u);
constexpr HRESULT D3DXERR_STARTUPFAILED = static_cast<HRESULT>(0xC8770BC6u);
constexpr HRESULT D3DXERR_D3DXNOTSTARTEDYET = static_cast<HRESULT>(0xC8770BC7u);
constexpr HRESULT D3DXERR_NOTINITIALIZED = static_cast<HRESULT>(0xC8770BC8u);
constexpr HRESULT D3DXERR_FAILEDDRAWTEXT = static_cast<HRESULT>(0xC8770BC9u);
constexpr HRESULT D3DXERR_BADD3DXCONTEXT = static_cast<HRESULT>(0xC8770BCAu);
constexpr HRESULT D3DXERR_CAPSNOTSUPPORTED = static_cast<HRESULT>(0xC8770BCBu);
constexpr HRESULT D3DXERR_UNSUPPORTEDFILEFORMAT = static_cast<HRESULT>(0xC8770BCCu);
constexpr HRESULT D3DXERR_IFLERROR = static_cast<HRESULT>(0xC8770BCDu);
constexpr HRESULT D3DXERR_FAILEDGETCAPS = static_cast<HRESULT>(0xC8770BCEu);
constexpr HRESULT D3DXERR_CANNOTRESIZEFULLSCREEN = static_cast<HRESULT>(0xC8770BCFu);
constexpr HRESULT D3DXERR_CANNOTRESIZENONWINDOWED = static_cast<HRESULT>(0xC8770BD0u);
constexpr HRESULT D3DXERR_FRONTBUFFERALREADYEXISTS = static_cast<HRESULT>(0xC8770BD1u);
constexpr HRESULT D3DXERR_FULLSCREENPRIMARYEXISTS = static_cast<HRESULT>(0xC8770BD2u);
constexpr HRESULT D3DXERR_GETDCFAILED = static_cast<HRESULT>(0xC8770BD3u);
constexpr HRESULT D3DXERR_BITBLTFAILED = static_cast<HRESULT>(0xC8770BD4u);
constexpr HRESULT D3DXERR_NOTEXTURE = static_cast<HRESULT>(0xC8770BD5u);
constexpr HRESULT D3DXERR_MIPLEVELABSENT = static_cast<HRESULT>(0xC8770BD6u);
constexpr HRESULT D3DXERR_SURFACENOTPALETTED = static_cast<HRESULT>(0xC8770BD7u);
constexpr HRESULT D3DXERR_ENUMFORMATSFAILED = static_cast<HRESULT>(0xC8770BD8u);
constexpr HRESULT D3DXERR_INVALIDDEPTH = static_cast<HRESULT>(0xC8770BD9u);
constexpr HRESULT D3DXERR_NOPALETTEAVAILABLE = static_cast<HRESULT>(0xC8770BDAu);
constexpr HRESULT D3DXERR_BADFILTERTYPE = static_cast<HRESULT>(0xC8770BDBu);
constexpr HRESULT D3DXERR_UNSUPPORTEDFORMAT = static_cast<HRESULT>(0xC8770BDCu);

// A D3DX context: the DirectDraw object, Direct3D object and device it made.
// Each getter adds a reference for the caller.
struct ID3DXContext : IUnknown {
    virtual LPDIRECT3DDEVICE7 STDMETHODCALLTYPE GetD3DDevice() = 0;
    virtual LPDIRECT3D7 STDMETHODCALLTYPE GetD3D() = 0;
    virtual LPDIRECTDRAW7 STDMETHODCALLTYPE GetDD() = 0;

  protected:
    ~ID3DXContext() = default;
};
typedef ID3DXContext* LPD3DXCONTEXT;

// Start and stop: find the DirectDraw driver and its Direct3D devices.
HRESULT WINAPI D3DXInitialize();
HRESULT WINAPI D3DXUninitialize();

// The DirectX 7 name of a result code, NUL-terminated, cut to length - 1 characters.
HRESULT WINAPI D3DXGetErrorString(HRESULT code, DWORD length, LPSTR buffer);

// The description of a device (D3DX_DEFAULT: the best one).
HRESULT WINAPI D3DXGetDeviceDescription(DWORD deviceIndex, D3DX_DEVICEDESC* description);

// The surface formats of one class for a display mode: the count (0 on any failure),
// and the format at one index of the same list.
DWORD WINAPI D3DXGetMaxSurfaceFormats(DWORD deviceIndex, D3DX_VIDMODE* mode, DWORD surfaceClass);
HRESULT WINAPI D3DXGetSurfaceFormat(DWORD deviceIndex, D3DX_VIDMODE* mode, DWORD surfaceClass,
                                    DWORD surfaceIndex, D3DX_SURFACEFORMAT* format);

// A context with one reference for the caller; on failure nothing to release.
HRESULT WINAPI D3DXCreateContextEx(DWORD deviceIndex, DWORD flags, HWND window, HWND focusWindow,
                                   DWORD colorBits, DWORD alphaBits, DWORD depthBits,
                                   DWORD stencilBits, DWORD backBuffers, DWORD width, DWORD height,
                                   DWORD refreshRate, LPD3DXCONTEXT* context);

// DDPIXELFORMAT <-> D3DX format, matched on all 32 bytes; D3DX_SF_UNKNOWN when none.
D3DX_SURFACEFORMAT WINAPI D3DXMakeSurfaceFormat(DDPIXELFORMAT* pixelFormat);
HRESULT WINAPI D3DXMakeDDPixelFormat(D3DX_SURFACEFORMAT format, DDPIXELFORMAT* pixelFormat);

// A texture on the device's DirectDraw; width, height, format and mip-map count are
// written back as made. A null mip-map count means one level.
HRESULT WINAPI D3DXCreateTexture(LPDIRECT3DDEVICE7 device, LPDWORD flags, LPDWORD width,
                                 LPDWORD height, D3DX_SURFACEFORMAT* format,
                                 LPDIRECTDRAWPALETTE palette, LPDIRECTDRAWSURFACE7* texture,
                                 LPDWORD mipMapCount);

// Copies a surface into a texture level, converted to the texture's format.
HRESULT WINAPI D3DXLoadTextureFromSurface(LPDIRECT3DDEVICE7 device, LPDIRECTDRAWSURFACE7 texture,
                                          DWORD mipMapLevel, LPDIRECTDRAWSURFACE7 source,
                                          RECT* sourceRect, RECT* destRect, D3DX_FILTERTYPE filter);
