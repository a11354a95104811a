// The adapter's format lists and display modes. Records are spelled exactly as DirectX 7
// drivers report them (dwSize 32, unused fields 0), so that D3DX recognises the ones it names.
#include "platform/software_display/formats.h"

namespace software_display {
namespace {

using Pf = DDPIXELFORMAT;

// The eight DWORDs of a record in field order: m1..m4 are the four mask fields (for depth
// formats: stencil depth, depth mask, stencil mask, unused).
constexpr Pf Masks(DWORD flags, DWORD bits, DWORD m1, DWORD m2, DWORD m3, DWORD m4) {
    return Pf{sizeof(Pf), flags, 0, {bits}, {m1}, {m2}, {m3}, {m4}};
}
// FourCC formats carry their code alone: bit count and masks 0.
constexpr Pf FourCC(const char (&code)[5]) {
    Pf format = Masks(DDPF_FOURCC, 0, 0, 0, 0, 0);
    format.dwFourCC = MAKEFOURCC(code[0], code[1], code[2], code[3]);
    return format;
}

constexpr DWORD kRgb = DDPF_RGB;
constexpr DWORD kRgbA = DDPF_RGB | DDPF_ALPHAPIXELS;
constexpr DWORD kP8 = DDPF_RGB | DDPF_PALETTEINDEXED8;
constexpr DWORD kP4 = DDPF_RGB | DDPF_PALETTEINDEXED4;
constexpr DWORD kLum = DDPF_LUMINANCE;
constexpr DWORD kLumA = DDPF_LUMINANCE | DDPF_ALPHAPIXELS;
constexpr DWORD kBump = DDPF_BUMPDUDV;
constexpr DWORD kBumpL = DDPF_BUMPDUDV | DDPF_BUMPLUMINANCE;
constexpr DWORD kZ = DDPF_ZBUFFER;
constexpr DWORD kZS = DDPF_ZBUFFER | DDPF_STENCILBUFFER;

// clang-format off
//                              flags       bits  mask 1      mask 2      mask 3      mask 4
constexpr Pf kX8R8G8B8 = Masks(kRgb,       32,   0x00FF0000, 0x0000FF00, 0x000000FF, 0);
constexpr Pf kA8R8G8B8 = Masks(kRgbA,      32,   0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
constexpr Pf kR8G8B8   = Masks(kRgb,       24,   0x00FF0000, 0x0000FF00, 0x000000FF, 0);
constexpr Pf kR5G6B5   = Masks(kRgb,       16,   0xF800,     0x07E0,     0x001F,     0);
constexpr Pf kX1R5G5B5 = Masks(kRgb,       16,   0x7C00,     0x03E0,     0x001F,     0);
constexpr Pf kA1R5G5B5 = Masks(kRgbA,      16,   0x7C00,     0x03E0,     0x001F,     0x8000);
constexpr Pf kX4R4G4B4 = Masks(kRgb,       16,   0x0F00,     0x00F0,     0x000F,     0);
constexpr Pf kA4R4G4B4 = Masks(kRgbA,      16,   0x0F00,     0x00F0,     0x000F,     0xF000);
constexpr Pf kR3G3B2   = Masks(kRgb,       8,    0xE0,       0x1C,       0x03,       0);
constexpr Pf kA8R3G3B2 = Masks(kRgbA,      16,   0x00E0,     0x001C,     0x0003,     0xFF00);
constexpr Pf kA8       = Masks(DDPF_ALPHA, 8,    0,          0,          0,          0);
constexpr Pf kPal8     = Masks(kP8,        8,    0,          0,          0,          0);
constexpr Pf kPal4     = Masks(kP4,        4,    0,          0,          0,          0);
constexpr Pf kL8       = Masks(kLum,       8,    0xFF,       0,          0,          0);
constexpr Pf kA8L8     = Masks(kLumA,      16,   0x00FF,     0,          0,          0xFF00);
constexpr Pf kV8U8     = Masks(kBump,      16,   0x00FF,     0xFF00,     0,          0);
constexpr Pf kL6V5U5   = Masks(kBumpL,     16,   0x001F,     0x03E0,     0xFC00,     0);
constexpr Pf kX8L8V8U8 = Masks(kBumpL,     32,   0x000000FF, 0x0000FF00, 0x00FF0000, 0);
//                              flags       bits  stencil     depth mask  stencil mask
constexpr Pf kD16      = Masks(kZ,         16,   0,          0x0000FFFF, 0,          0);
constexpr Pf kX8D24    = Masks(kZ,         32,   0,          0x00FFFFFF, 0,          0);
constexpr Pf kD32      = Masks(kZ,         32,   0,          0xFFFFFFFF, 0,          0);
constexpr Pf kD15S1    = Masks(kZS,        16,   1,          0x0000FFFE, 0x00000001, 0);
constexpr Pf kD24S8    = Masks(kZS,        32,   8,          0xFFFFFF00, 0x000000FF, 0);
constexpr Pf kS8D24    = Masks(kZS,        32,   8,          0x00FFFFFF, 0xFF000000, 0);
// clang-format on

constexpr Pf kYUY2 = FourCC("YUY2");
constexpr Pf kUYVY = FourCC("UYVY");
constexpr Pf kDXT1 = FourCC("DXT1");
constexpr Pf kDXT2 = FourCC("DXT2");
constexpr Pf kDXT3 = FourCC("DXT3");
constexpr Pf kDXT4 = FourCC("DXT4");
constexpr Pf kDXT5 = FourCC("DXT5");

// The texture formats in enumeration order, then packed 24-bit RGB, which plain surfaces
// may have but textures may not: textures are all but the last.
constexpr Pf kOffscreenFormats[] = {
    kX8R8G8B8, kA8R8G8B8, kR5G6B5, kX1R5G5B5, kA1R5G5B5, kX4R4G4B4, kA4R4G4B4, kR3G3B2,   kA8R3G3B2,
    kA8,       kPal8,     kPal4,   kL8,       kA8L8,     kV8U8,     kL6V5U5,   kX8L8V8U8, kYUY2,
    kUYVY,     kDXT1,     kDXT2,   kDXT3,     kDXT4,     kDXT5,     kR8G8B8,
};

constexpr Pf kZBufferFormats[] = {kD16, kX8D24, kD32, kD15S1, kD24S8, kS8D24};

// What a device renders into, as DirectX 7 hardware of its class does: 16 and 32 bits.
constexpr Pf kRenderTargetFormats[] = {kX8R8G8B8, kA8R8G8B8, kR5G6B5, kX1R5G5B5, kA1R5G5B5};

// By depth, then by size, as the driver lists them.
constexpr DisplayMode kDisplayModes[] = {
    {640, 480, 8},   {800, 600, 8},   {1024, 768, 8}, {640, 480, 16},
    {800, 600, 16},  {1024, 768, 16}, {640, 480, 24}, {800, 600, 24},
    {1024, 768, 24}, {640, 480, 32},  {800, 600, 32}, {1024, 768, 32},
};

constexpr DisplayMode kDesktopMode = {1024, 768, 32};

template <size_t N>
constexpr PixelFormatList ListOf(const Pf (&records)[N]) {
    return {records, N};
}

bool SameFormat(const DDPIXELFORMAT& listed, const DDPIXELFORMAT& request) {
    if (listed.dwFlags != request.dwFlags) return false;
    if (listed.dwFlags & DDPF_FOURCC) return listed.dwFourCC == request.dwFourCC;
    return listed.dwRGBBitCount == request.dwRGBBitCount &&
           listed.dwRBitMask == request.dwRBitMask && listed.dwGBitMask == request.dwGBitMask &&
           listed.dwBBitMask == request.dwBBitMask &&
           listed.dwRGBAlphaBitMask == request.dwRGBAlphaBitMask;
}

}  // namespace

PixelFormatList TextureFormats() {
    const PixelFormatList all = ListOf(kOffscreenFormats);
    return {all.records, all.count - 1};
}
PixelFormatList ZBufferFormats() { return ListOf(kZBufferFormats); }
PixelFormatList OffscreenFormats() { return ListOf(kOffscreenFormats); }

const DDPIXELFORMAT* FindFormat(PixelFormatList list, const DDPIXELFORMAT& request) {
    for (const DDPIXELFORMAT& listed : list) {
        if (SameFormat(listed, request)) return &listed;
    }
    return nullptr;
}

bool IsRenderTargetFormat(const DDPIXELFORMAT& format) {
    return FindFormat(ListOf(kRenderTargetFormats), format) != nullptr;
}

DisplayModeList DisplayModes() {
    return {kDisplayModes, sizeof(kDisplayModes) / sizeof(kDisplayModes[0])};
}

DisplayMode DesktopMode() { return kDesktopMode; }

const DDPIXELFORMAT* DisplayFormat(DWORD bitsPerPixel) {
    switch (bitsPerPixel) {
        case 8:
            return &kPal8;
        case 16:
            return &kR5G6B5;
        case 24:
            return &kR8G8B8;
        case 32:
            return &kX8R8G8B8;
        default:
            return nullptr;
    }
}

}  // namespace software_display
