// The device line of a depth section, "device: NAME<br>\r\n": one per Direct3D device type
// the report knows, and one for a device it does not.
#pragma once

#include <cstddef>

namespace document {

enum class DeviceType { kRamp, kRgb, kRef, kNull, kHal, kTnLHal, kUnknown };

struct DeviceLine {
    DeviceType type;
    const char* name;  // as the line gives it
    const char* line;  // the whole line
    bool identified;   // a hardware (or unknown) device: the driver identification follows
};

inline constexpr char kDeviceLineStart[] = "device: ";
inline constexpr char kDeviceLineEnd[] = "<br>\r\n";

#define ENUMFORMATS_DEVICE_LINE(type, name, identified) \
    { DeviceType::type, name, "device: " name "<br>\r\n", identified }
inline constexpr DeviceLine kDeviceLines[] = {
    ENUMFORMATS_DEVICE_LINE(kRamp, "Ramp", false),
    ENUMFORMATS_DEVICE_LINE(kRgb, "RGB", false),
    ENUMFORMATS_DEVICE_LINE(kRef, "Ref", false),
    ENUMFORMATS_DEVICE_LINE(kNull, "Null", false),
    ENUMFORMATS_DEVICE_LINE(kHal, "HAL", true),
    ENUMFORMATS_DEVICE_LINE(kTnLHal, "TnL HAL", true),
    ENUMFORMATS_DEVICE_LINE(kUnknown, "unknown", true),
};
#undef ENUMFORMATS_DEVICE_LINE

namespace detail {
constexpr bool SameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool StartsWith(const char* text, const char* start) {
    while (*start != '\0' && *text == *start) ++text, ++start;
    return *start == '\0';
}
// Each line is the start, its name and the end; each type is at its own index.
constexpr bool LinesAreWhole() {
    int index = 0;
    for (const DeviceLine& line : kDeviceLines) {
        if (static_cast<int>(line.type) != index++) return false;
        if (!StartsWith(line.line, kDeviceLineStart)) return false;
        const char* rest = line.line + sizeof kDeviceLineStart - 1;
        if (!StartsWith(rest, line.name)) return false;
        size_t nameLength = 0;
        while (line.name[nameLength] != '\0') ++nameLength;
        if (!SameText(rest + nameLength, kDeviceLineEnd)) return false;
    }
    return true;
}
static_assert(LinesAreWhole(), "a device line is \"device: \", its name and \"<br>\\r\\n\"");
}  // namespace detail

// The line of a device type; every type has one.
constexpr const DeviceLine& DeviceLineOf(DeviceType type) {
    for (const DeviceLine& line : kDeviceLines) {
        if (line.type == type) return line;
    }
    return kDeviceLines[static_cast<int>(DeviceType::kUnknown)];
}

}  // namespace document
