// The name of a D3DX surface-format value, as the report writes it.
#pragma once

#include <cstdint>

// The enumerator name of a D3DX_SURFACEFORMAT value, or "?" for a value the table does not
// hold; the text is constant and lives for the whole run.
const char* GetSurfaceFormatName(int32_t format);
