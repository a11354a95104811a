// What the virtual adapter offers: its texture and depth-buffer formats, the formats it can
// render to, and its display modes.
#pragma once

#include <cstddef>

#include "platform/dx7.h"

namespace software_display {

struct PixelFormatList {
    const DDPIXELFORMAT* records;
    size_t count;
    const DDPIXELFORMAT* begin() const { return records; }
    const DDPIXELFORMAT* end() const { return records + count; }
};

// The texture formats every device enumerates, in enumeration order, as a DirectX 7
// driver reports them (dwSize 32, unused fields 0).
PixelFormatList TextureFormats();
// The depth-buffer formats of every device, in enumeration order.
PixelFormatList ZBufferFormats();
// The formats of plain offscreen surfaces: the texture formats and packed 24-bit RGB.
PixelFormatList OffscreenFormats();

// The listed record that `request` names (flags, FourCC, bit count and masks alike; FourCC
// formats by their code alone), or null.
const DDPIXELFORMAT* FindFormat(PixelFormatList list, const DDPIXELFORMAT& request);
// Whether a device can render into a surface of this format: R5G6B5, X1R5G5B5, A1R5G5B5,
// X8R8G8B8, A8R8G8B8.
bool IsRenderTargetFormat(const DDPIXELFORMAT& format);

struct DisplayMode {
    DWORD width;
    DWORD height;
    DWORD bitsPerPixel;
};

struct DisplayModeList {
    const DisplayMode* modes;
    size_t count;
    const DisplayMode* begin() const { return modes; }
    const DisplayMode* end() const { return modes + count; }
};

// Every refresh rate the adapter offers (one: every mode runs at it).
constexpr DWORD kRefreshRate = 60;

// The display modes, in enumeration order (by depth, then by size).
DisplayModeList DisplayModes();
// The mode of the desktop.
DisplayMode DesktopMode();
// The pixel format of a display mode of that depth (8, 16, 24 or 32), or null.
const DDPIXELFORMAT* DisplayFormat(DWORD bitsPerPixel);

}  // namespace software_display
