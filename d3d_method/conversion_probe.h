// What D3DX makes of one A8R8G8B8 colour when it converts it into a surface format.
#pragma once

#include <cstdint>

#include "platform/dx7.h"

// Converts `testValue` through two 1x1 textures on `device` (borrowed) into `format` and reads
// the target's pixel back into `converted`. False (and `converted` 0) on any failure; every
// texture it makes is released before it returns, the target before the source.
bool ProbeConversion(IDirect3DDevice7* device, int32_t format, DWORD& converted, DWORD testValue);
