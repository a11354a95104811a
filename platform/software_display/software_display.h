// The embedded software display: an in-memory DirectDraw 7 / Direct3D 7 behind
// DirectDrawCreateEx (declared in platform/posix/ddraw_decls.h). What tests may ask of it:
#pragma once

#include <cstddef>

// Objects of the display (DirectDraw, Direct3D, devices, surfaces) alive right now.
size_t SoftwareDisplayLiveObjects();
// References held on those objects, summed over all of them.
size_t SoftwareDisplayReferences();
