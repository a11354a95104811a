// The test-only quirks of the software display (see quirks.h); empty unless fault injection
// is compiled in.
#include "platform/software_display/quirks.h"

#if defined(ENUMFORMATS_FAULT_INJECTION)
#include <algorithm>
#include <cstring>

#include "platform/fault/fault_injection.h"

SoftwareDisplayQuirks& SoftwareDisplayQuirksForTests() {
    static SoftwareDisplayQuirks quirks;
    return quirks;
}

namespace software_display {
namespace {

// A driver text field: as many bytes as fit, the NUL only when there is room for it.
template <size_t N>
void FillField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// The listed records followed by the extras. Enumerations nest (a callback may create
// textures, which enumerates again), so the storage is only rebuilt when the extras changed.
PixelFormatList Extended(PixelFormatList listed, const std::vector<DDPIXELFORMAT>& extras,
                         std::vector<DDPIXELFORMAT>& storage) {
    if (extras.empty()) return listed;
    std::vector<DDPIXELFORMAT> wanted(listed.begin(), listed.end());
    wanted.insert(wanted.end(), extras.begin(), extras.end());
    if (wanted.size() != storage.size() ||
        std::memcmp(wanted.data(), storage.data(), wanted.size() * sizeof(DDPIXELFORMAT)) != 0)
        storage.swap(wanted);
    return {storage.data(), storage.size()};
}

}  // namespace

void ApplyIdentifierQuirks(DDDEVICEIDENTIFIER2* identifier) {
    const SoftwareDisplayQuirks& quirks = SoftwareDisplayQuirksForTests();
    if (!quirks.replaceIdentifier) return;
    FillField(identifier->szDescription, quirks.identifierDescription);
    FillField(identifier->szDriver, quirks.identifierDriver);
}

LPSTR DeviceDescriptionQuirk(LPSTR description) {
    SoftwareDisplayQuirks& quirks = SoftwareDisplayQuirksForTests();
    return quirks.replaceDeviceDescription ? &quirks.deviceDescription[0] : description;
}

PixelFormatList TextureFormatQuirks(PixelFormatList listed) {
    static std::vector<DDPIXELFORMAT> storage;
    return Extended(listed, SoftwareDisplayQuirksForTests().extraTextureFormats, storage);
}

PixelFormatList ZBufferFormatQuirks(PixelFormatList listed) {
    if (SoftwareDisplayQuirksForTests().noZBufferFormats) return {listed.records, 0};
    static std::vector<DDPIXELFORMAT> storage;
    return Extended(listed, SoftwareDisplayQuirksForTests().extraZBufferFormats, storage);
}

void ApplyLockQuirks(DDSURFACEDESC2* desc, DWORD lockNumber) {
    const SoftwareDisplayQuirks& quirks = SoftwareDisplayQuirksForTests();
    // The lock that the fault injector answers with null memory.
    if (fault::NullAnswerDue()) desc->lpSurface = nullptr;
    if (!quirks.oddLocks || lockNumber < quirks.lockFrom ||
        std::memcmp(&desc->ddpfPixelFormat, &quirks.lockFormat, sizeof(DDPIXELFORMAT)) != 0)
        return;
    desc->lPitch = quirks.lockPitch;
    desc->ddpfPixelFormat.dwRGBBitCount = quirks.lockBitCount;
}

HRESULT CreateSurfaceQuirk(const DDSURFACEDESC2& desc) {
    const SoftwareDisplayQuirks& quirks = SoftwareDisplayQuirksForTests();
    const std::vector<DWORD>& refused = quirks.refusedRenderTargetBits;
    if (!(desc.ddsCaps.dwCaps & DDSCAPS_3DDEVICE) || !(desc.dwFlags & DDSD_PIXELFORMAT) ||
        std::find(refused.begin(), refused.end(), desc.ddpfPixelFormat.dwRGBBitCount) ==
            refused.end())
        return DD_OK;
    return quirks.renderTargetRefusal;
}

}  // namespace software_display

#endif
