#include "report/result_text.h"

#include "platform/d3dx/d3dx.h"

GrowableText GetResultText(HRESULT code) {
    // D3DX always leaves a NUL-terminated text of at most size - 1 characters.
    char buffer[1024];
    buffer[0] = '\0';
    D3DXGetErrorString(code, sizeof buffer, buffer);
    buffer[sizeof buffer - 1] = '\0';
    GrowableText text;
    text.Assign(buffer);
    return text;
}
