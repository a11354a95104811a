#include "d3d_method/conversion_probe.h"

#include <cstring>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"

namespace {

// Depth formats cannot be converted into: D3DX_SF_Z16S0 to D3DX_SF_DEPTHMAX.
bool IsDepthFormat(int32_t format) { return format >= D3DX_SF_Z16S0 && format <= D3DX_SF_DEPTHMAX; }

// A 1x1 texture of `format` on the device; `granted` receives the format D3DX made.
HRESULT CreatePixel(IDirect3DDevice7* device, D3DX_SURFACEFORMAT& granted,
                    ComPtr<IDirectDrawSurface7>& texture) {
    DWORD width = 1;
    DWORD height = 1;
    return D3DXCreateTexture(device, nullptr, &width, &height, &granted, nullptr, &texture,
                             nullptr);
}

HRESULT LockPixel(IDirectDrawSurface7* texture, DDSURFACEDESC2& lock) {
    return texture->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr);
}

// The number of pixel bytes to read back for the bit count the target's lock reports;
// 0 when the count is not readable. A count of 0 falls back on the pitch, at most 4.
DWORD ReadableBytes(const DDSURFACEDESC2& lock) {
    switch (lock.ddpfPixelFormat.dwRGBBitCount) {
        case 8:
            return 1;
        case 16:
            return 2;
        case 24:
            return 3;
        case 32:
            return 4;
        case 0: {
            const DWORD pitch = static_cast<DWORD>(lock.lPitch);
            return pitch < 4 ? pitch : 4;
        }
        default:
            return 0;
    }
}

}  // namespace

bool ProbeConversion(IDirect3DDevice7* device, int32_t format, DWORD& converted, DWORD testValue) {
    converted = 0;
    if (IsDepthFormat(format)) return false;

    // Declared source first, so the target is released before it on every path.
    ComPtr<IDirectDrawSurface7> source;
    D3DX_SURFACEFORMAT sourceFormat = D3DX_SF_A8R8G8B8;
    if (CreatePixel(device, sourceFormat, source) != 0 || !source) return false;
    // The store below writes 4 bytes: only a source made in A8R8G8B8 holds them.
    if (sourceFormat != D3DX_SF_A8R8G8B8) return false;

    // One description serves both locks; the second one fills it anew.
    DDSURFACEDESC2 lock;
    std::memset(&lock, 0, sizeof lock);
    lock.dwSize = sizeof(DDSURFACEDESC2);
    if (LockPixel(source.Get(), lock) != 0) return false;
    // A lock that hands back no memory fails the probe, once the surface is unlocked again.
    const bool stored = lock.lpSurface != nullptr;
    if (stored) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(testValue),
                                        static_cast<unsigned char>(testValue >> 8),
                                        static_cast<unsigned char>(testValue >> 16),
                                        static_cast<unsigned char>(testValue >> 24)};
        std::memcpy(lock.lpSurface, bytes, sizeof bytes);
    }
    source->Unlock(nullptr);
    if (!stored) return false;

    ComPtr<IDirectDrawSurface7> target;
    D3DX_SURFACEFORMAT targetFormat = static_cast<D3DX_SURFACEFORMAT>(format);
    if (CreatePixel(device, targetFormat, target) != 0 || !target) return false;
    if (targetFormat != format) return false;
    if (D3DXLoadTextureFromSurface(device, target.Get(), 0, source.Get(), nullptr, nullptr,
                                   D3DX_FT_POINT) != 0) {
        return false;
    }
    if (LockPixel(target.Get(), lock) != 0) return false;
    const DWORD count = lock.lpSurface ? ReadableBytes(lock) : 0;
    const unsigned char* pixel = static_cast<const unsigned char*>(lock.lpSurface);
    for (DWORD i = 0; i < count; ++i) converted |= static_cast<DWORD>(pixel[i]) << (8 * i);
    target->Unlock(nullptr);
    return count != 0;
}
