// The text of a result code, as D3DX names it.
#pragma once

#include "platform/dx7.h"
#include "report/growable_text.h"

// The DirectX 7 name of the code (or D3DX's "Unrecognized error: 0x........" text).
GrowableText GetResultText(HRESULT code);
