// The Direct3D devices the adapter offers and how each describes itself.
#pragma once

#include <cstddef>

#include "platform/dx7.h"

namespace software_display {

// The largest texture side every device accepts.
constexpr DWORD kMaxTextureSize = 2048;

struct DeviceKind {
    const GUID* guid;
    const char* description;
    const char* name;
    DWORD hardwareCaps;  // D3DDEVCAPS_HWRASTERIZATION / _HWTRANSFORMANDLIGHT it claims
};

struct DeviceKindList {
    const DeviceKind* kinds;
    size_t count;
    const DeviceKind* begin() const { return kinds; }
    const DeviceKind* end() const { return kinds + count; }
};

// RGB emulation, HAL, T&L HAL: in enumeration order.
DeviceKindList DeviceKinds();
// The device of that GUID, or null.
const DeviceKind* FindDeviceKind(REFCLSID guid);
// Its D3DDEVICEDESC7 (deviceGUID its own GUID).
D3DDEVICEDESC7 DescribeDevice(const DeviceKind& kind);
// Whether it draws in hardware, and so needs its render target in video memory.
bool IsHardware(const DeviceKind& kind);

}  // namespace software_display
