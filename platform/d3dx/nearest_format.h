// The format D3DXCreateTexture makes for a requested one among the formats a device offers.
#pragma once

#include <vector>

#include "platform/d3dx/format_table.h"

// The requested format when offered; otherwise the nearest offered format that can stand in
// for it (RGB for luminance, palette, YUV or DXTn; RGB or luminance with alpha for alpha;
// bump maps only for bump maps, nothing for depth): first one that keeps every channel the
// request has, then the same kind of channels, then the least precision lost per channel,
// then the fewest bits wasted, then enumeration order. Null when none can stand in.
const FormatInfo* NearestFormat(const FormatInfo& requested,
                                const std::vector<const FormatInfo*>& offered);
