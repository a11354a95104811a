// The adapter's identity: a software display of this project, versioned as the project is.
// It claims no vendor, device or WHQL level it does not have.
#include "platform/software_display/identity.h"

#include <cstring>

#include "enumformats_version.h"

namespace software_display {

const GUID kAdapterGuid = {
    0x5D1C0E7A, 0x3F9B, 0x4E21, {0x9A, 0x6C, 0x1E, 0x53, 0x8B, 0x07, 0xD2, 0x4F}};

DDDEVICEIDENTIFIER2 AdapterIdentifier() {
    DDDEVICEIDENTIFIER2 identifier{};
    std::strcpy(identifier.szDriver, "software_display");
    std::strcpy(identifier.szDescription, "enumformats software display");
    // Driver versions are four 16-bit parts, product.version in the high half and
    // subversion.build in the low half: ours are major.minor.patch.0.
    identifier.liDriverVersion.HighPart =
        (ENUMFORMATS_VERSION_MAJOR << 16) | ENUMFORMATS_VERSION_MINOR;
    identifier.liDriverVersion.LowPart = ENUMFORMATS_VERSION_PATCH << 16;
    identifier.guidDeviceIdentifier = kAdapterGuid;
    return identifier;
}

}  // namespace software_display
