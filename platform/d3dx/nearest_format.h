// The format D3DXCreateTexture makes for a requested one among the formats a device offers.
#pragma once

#include <vector>

#include "platform/d3dx/format_table.h"

// The requested format when offered; otherwise the nearest offered one: the same kind of
// channels first (then the closest kind that keeps the request's meaning), then the least
// precision lost per channel, then the fewest bits wasted, then enumeration order. Null when
// nothing offered will do (a depth format, a bump map on a device without bump maps).
const FormatInfo* NearestFormat(const FormatInfo& requested,
                                const std::vector<const FormatInfo*>& offered);
