// What CreateSurface makes of a request: the checks DirectDraw applies to a DDSURFACEDESC2
// and the description of the surface it then creates.
#pragma once

#include "platform/dx7.h"
#include "platform/software_display/storage.h"

namespace software_display {

// The largest side of a surface that is not a texture.
constexpr DWORD kMaxSurfaceSize = 8192;
// Mip-map levels of the largest texture, 2048 down to 1.
constexpr DWORD kMaxMipMapLevels = 12;

// One surface to create: its description (caps completed, format as the adapter lists it,
// pitch or linear size) and its storage.
struct SurfacePlan {
    DDSURFACEDESC2 desc;
    Storage storage;
};

// The surfaces a request makes: one, or one per mip-map level, largest first.
struct SurfacePlans {
    SurfacePlan levels[kMaxMipMapLevels];
    DWORD count;
};

// Checks a request (its dwSize already checked) and, on DD_OK, plans its surfaces.
// Otherwise answers the code DirectDraw gives for the request.
HRESULT PlanSurfaces(const DDSURFACEDESC2& request, SurfacePlans* plans);

}  // namespace software_display
