// What D3DX learnt at start: the primary DirectDraw driver and its Direct3D devices, kept as
// plain data. No DirectDraw object lives between calls; each call makes what it needs.
#pragma once

#include <vector>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/ddraw_library.h"

// One Direct3D device of the driver, as EnumDevices described it.
struct D3DXDevice {
    GUID guid;
    char description[256];
    char name[256];
    D3DDEVICEDESC7 caps;
};

// The six surface-format lists of one device at one display mode (class order).
struct D3DXModeFormats {
    DWORD device;
    D3DX_VIDMODE mode;
    std::vector<D3DX_SURFACEFORMAT> lists[6];
};

struct D3DXState {
    int starts = 0;                                         // successful starts not yet stopped
    DirectDrawCreateExFunction createDirectDraw = nullptr;  // found at the start
    DDDEVICEIDENTIFIER2 identifier = {};
    std::vector<D3DXDevice> devices;  // in enumeration order; the index is the D3DX index
    std::vector<D3DXModeFormats> formatCache;
};

// The one state of the process (D3DX is used from one thread).
D3DXState& D3DXCurrentState();

// Where D3DXInitialize looks for DirectDrawCreateEx: SystemLibraries(), or for a test another
// loader (null: the system's again). It takes effect at the next start.
void D3DXUseLibraryLoader(const LibraryLoader* loader);

// The device of a D3DX device index (D3DX_DEFAULT: the best one), with its resolved index;
// D3DXERR_D3DXNOTSTARTEDYET before a start, D3DXERR_INVALIDD3DXDEVICEINDEX past the devices.
HRESULT D3DXFindDevice(DWORD deviceIndex, const D3DXDevice** device, DWORD* resolvedIndex);

// The hardware level of a device: T&L HAL, HAL (raster), software on a 2D driver, ...
DWORD D3DXHardwareLevel(const D3DXDevice& device);
