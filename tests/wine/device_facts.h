// What device_formats learnt from the system's DirectDraw in a Wine session, read back from
// its output file (format described in device_formats.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One enumerated DDPIXELFORMAT, by its raw fields after dwSize.
struct RawFormat {
    uint32_t flags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};  // the four mask fields, in record order
};

struct HostIdentifier {
    std::string description;
    std::string driver;
    uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    uint32_t versionHigh = 0, versionLow = 0;
};

// The device on a 640x480 render target of one depth.
struct DeviceAtDepth {
    int depth = 0;
    std::string failure;     // the step that failed and its code; empty when it was made
    std::string deviceGuid;  // GetCaps' deviceGUID, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
    std::vector<RawFormat> textures;
    std::vector<RawFormat> depthBuffers;
};

struct DeviceFacts {
    std::string windowsVersion;  // "<major>.<minor>" as the system reports it
    int desktopDepth = 0;
    struct Mode {
        int width, height, bpp;
    };
    std::vector<Mode> modes;
    bool hasIdentifier = false;
    HostIdentifier identifier;
    std::vector<std::string> d3dDeviceDescriptions;  // as EnumDevices lists them
    std::vector<DeviceAtDepth> devices;
    bool complete = false;  // the end line was read: device_formats asked everything

    bool HasMode(int width, int height, int bpp) const;
    // The device made at that depth, or null when it was not asked for.
    const DeviceAtDepth* At(int depth) const;
    // True when a device was made at some depth.
    bool AnyDevice() const;
};

// Empty when the text was read whole (and fills *facts); otherwise the first bad line.
std::string ReadDeviceFacts(const std::string& text, DeviceFacts* facts);
