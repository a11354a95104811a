// What CreateSurface makes of a request: the checks DirectDraw applies to a DDSURFACEDESC2
// and the description of the surface it then creates.
#pragma once

#include "platform/dx7.h"
#include "platform/software_display/storage.h"

namespace software_display {

// The largest side of a surface that is not a texture.
constexpr DWORD kMaxSurfaceSize = 8192;

// Checks a request (its dwSize already checked) and, on DD_OK, fills the description of the
// surface to create (caps completed, format as the adapter lists it, pitch or linear size)
// and its storage. Otherwise answers the code DirectDraw gives for the request.
HRESULT PlanSurface(const DDSURFACEDESC2& request, DDSURFACEDESC2* plan, Storage* storage);

}  // namespace software_display
