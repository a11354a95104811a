// Who the virtual adapter says it is.
#pragma once

#include "platform/dx7.h"

namespace software_display {

// The adapter's own device-identifier GUID.
extern const GUID kAdapterGuid;

// The identifier GetDeviceIdentifier answers (the same with and without
// DDGDI_GETHOSTIDENTIFIER: there is one adapter and nothing behind it).
DDDEVICEIDENTIFIER2 AdapterIdentifier();

}  // namespace software_display
