// D3DXGetDeviceDescription: what start-up learnt about one device. driverDesc holds the
// description that Direct3D's EnumDevices gave for the device; ddDeviceID is the DirectDraw
// driver's identifier (GetDeviceIdentifier); pDriverGUID is null, the primary driver's GUID.
#include <cstring>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/d3dx_state.h"
#include "platform/fault/fault_injection.h"

HRESULT WINAPI D3DXGetDeviceDescription(DWORD deviceIndex, D3DX_DEVICEDESC* description) {
    FAULT_POINT("D3DXGetDeviceDescription", D3DXERR_INVALIDD3DXDEVICEINDEX);
    const D3DXDevice* device = nullptr;
    DWORD index = 0;
    HRESULT result = D3DXFindDevice(deviceIndex, &device, &index);
    if (result != S_OK) return result;
    if (!description) return D3DXERR_NULLPOINTER;
    std::memset(description, 0, sizeof *description);
    description->deviceIndex = index;
    description->hwLevel = D3DXHardwareLevel(*device);
    description->ddDeviceID = D3DXCurrentState().identifier;
    static_assert(sizeof description->driverDesc == sizeof device->description, "same field");
    std::memcpy(description->driverDesc, device->description, sizeof description->driverDesc);
    description->pDriverGUID = nullptr;
    return S_OK;
}
