#include "report/surface_format_name.h"

#include <iterator>

namespace {

// Indexed by value: the texture range 0..23, then the depth range 256..262.
const char* const kTextureFormatNames[] = {
    "D3DX_SF_UNKNOWN",  "D3DX_SF_R8G8B8",   "D3DX_SF_A8R8G8B8", "D3DX_SF_X8R8G8B8",
    "D3DX_SF_R5G6B5",   "D3DX_SF_R5G5B5",   "D3DX_SF_PALETTE4", "D3DX_SF_PALETTE8",
    "D3DX_SF_A1R5G5B5", "D3DX_SF_X4R4G4B4", "D3DX_SF_A4R4G4B4", "D3DX_SF_L8",
    "D3DX_SF_A8L8",     "D3DX_SF_U8V8",     "D3DX_SF_U5V5L6",   "D3DX_SF_U8V8L8",
    "D3DX_SF_UYVY",     "D3DX_SF_YUY2",     "D3DX_SF_DXT1",     "D3DX_SF_DXT3",
    "D3DX_SF_DXT5",     "D3DX_SF_R3G3B2",   "D3DX_SF_A8",       "D3DX_SF_TEXTUREMAX",
};
constexpr int32_t kFirstDepthFormat = 256;
const char* const kDepthFormatNames[] = {
    "D3DX_SF_Z16S0", "D3DX_SF_Z32S0", "D3DX_SF_Z15S1",    "D3DX_SF_Z24S8",
    "D3DX_SF_S1Z15", "D3DX_SF_S8Z24", "D3DX_SF_DEPTHMAX",
};

}  // namespace

const char* GetSurfaceFormatName(int32_t format) {
    constexpr int32_t textureCount = static_cast<int32_t>(std::size(kTextureFormatNames));
    constexpr int32_t depthCount = static_cast<int32_t>(std::size(kDepthFormatNames));
    if (format >= 0 && format < textureCount) return kTextureFormatNames[format];
    if (format >= kFirstDepthFormat && format < kFirstDepthFormat + depthCount) {
        return kDepthFormatNames[format - kFirstDepthFormat];
    }
    return "?";
}
