// Test-only odd answers of the software display: driver texts, extra enumerated records,
// lock results and refused render targets that a real driver might hand over. Compiled in with
// ENUMFORMATS_FAULT_INJECTION only; in every other build the hooks below are empty and the display
// answers as it always does.
#pragma once

#include "platform/dx7.h"
#include "platform/software_display/formats.h"

#if defined(ENUMFORMATS_FAULT_INJECTION)
#include <string>
#include <vector>

struct SoftwareDisplayQuirks {
    // GetDeviceIdentifier's szDescription and szDriver: the first 512 bytes of each text,
    // NUL-terminated only when shorter than the field.
    bool replaceIdentifier = false;
    std::string identifierDescription;
    std::string identifierDriver;
    // The description EnumDevices hands out for every device, whatever its length.
    bool replaceDeviceDescription = false;
    std::string deviceDescription;
    // Records enumerated after the adapter's own texture and depth-buffer formats.
    std::vector<DDPIXELFORMAT> extraTextureFormats;
    std::vector<DDPIXELFORMAT> extraZBufferFormats;
    // Surfaces whose format equals lockFormat in all 32 bytes report lockPitch and
    // lockBitCount from their lockFrom-th lock on (1: every lock).
    bool oddLocks = false;
    DDPIXELFORMAT lockFormat = {};
    DWORD lockFrom = 1;
    LONG lockPitch = 0;
    DWORD lockBitCount = 0;
    // 3D render targets (DDSCAPS_3DDEVICE) of these bit counts are refused with this result,
    // and with noZBufferFormats EnumZBufferFormats lists nothing (and succeeds): as Wine
    // without a Direct3D renderer does, which refuses every one with DDERR_NODIRECTDRAWHW.
    std::vector<DWORD> refusedRenderTargetBits;
    HRESULT renderTargetRefusal = DDERR_NODIRECTDRAWHW;
    bool noZBufferFormats = false;
};

// The quirks in force; a test changes them in place. Default values mean none.
SoftwareDisplayQuirks& SoftwareDisplayQuirksForTests();

namespace software_display {

void ApplyIdentifierQuirks(DDDEVICEIDENTIFIER2* identifier);
// The description to hand out for a device instead of `description`.
LPSTR DeviceDescriptionQuirk(LPSTR description);
// The records to enumerate: `listed`, followed by the extras when there are any.
PixelFormatList TextureFormatQuirks(PixelFormatList listed);
PixelFormatList ZBufferFormatQuirks(PixelFormatList listed);
// A lock's answer, for the lockNumber-th lock (from 1) of a surface.
void ApplyLockQuirks(DDSURFACEDESC2* desc, DWORD lockNumber);
// DD_OK, or the result CreateSurface gives instead of making the surfaces asked for.
HRESULT CreateSurfaceQuirk(const DDSURFACEDESC2& desc);

}  // namespace software_display

#else

namespace software_display {

inline void ApplyIdentifierQuirks(DDDEVICEIDENTIFIER2*) {}
inline LPSTR DeviceDescriptionQuirk(LPSTR description) { return description; }
inline PixelFormatList TextureFormatQuirks(PixelFormatList listed) { return listed; }
inline PixelFormatList ZBufferFormatQuirks(PixelFormatList listed) { return listed; }
inline void ApplyLockQuirks(DDSURFACEDESC2*, DWORD) {}
inline HRESULT CreateSurfaceQuirk(const DDSURFACEDESC2&) { return DD_OK; }

}  // namespace software_display

#endif
