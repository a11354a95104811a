// D3DXGetErrorString: names of result codes, and how the text is cut to the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3dx/d3dx.h"

namespace {

// Relies on a buffer far longer than any expected text, so nothing is cut here. The result of the
// call is not checked; a failure shows as wrong text.
std::string ErrorString(HRESULT code) {
    char buffer[1024];
    // Filled with a visible character, so a missing terminator yields a long run of x instead of a
    // string that happens to end. strnlen then keeps the read inside the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    D3DXGetErrorString(code, sizeof buffer, buffer);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Where several names share a value, the DirectDraw name is the expected one: 0x80004005 gives
// DDERR_GENERIC and not E_FAIL, and 0 gives DD_OK.
TEST(D3DXGetErrorString, NamesDirectXAndD3DXCodes) {
    // Works without a start: the run names a failed start with it.
    struct Case {
        // HRESULT is signed, so codes with the top bit set need the cast: without it the braces
        // would reject the narrowing.
        HRESULT code;
        const char* name;
    } cases[] = {
        {static_cast<HRESULT>(0xC8770BC4u), "D3DXERR_INVALIDPARAMETER"},
        {static_cast<HRESULT>(0xC8770BB8u), "D3DXERR_NOMEMORY"},
        {static_cast<HRESULT>(0xC8770BC7u), "D3DXERR_D3DXNOTSTARTEDYET"},
        {static_cast<HRESULT>(0xC8770BDCu), "D3DXERR_UNSUPPORTEDFORMAT"},
        {static_cast<HRESULT>(0x80004005u), "DDERR_GENERIC"},        // E_FAIL
        {static_cast<HRESULT>(0x80070057u), "DDERR_INVALIDPARAMS"},  // E_INVALIDARG
        {static_cast<HRESULT>(0x8007000Eu), "DDERR_OUTOFMEMORY"},    // E_OUTOFMEMORY
        {static_cast<HRESULT>(0x80004001u), "DDERR_UNSUPPORTED"},    // E_NOTIMPL
        {static_cast<HRESULT>(0x800401F0u), "DDERR_NOTINITIALIZED"},
        {static_cast<HRESULT>(0x88760005u), "DDERR_ALREADYINITIALIZED"},
        {static_cast<HRESULT>(0x8876024Bu), "DDERR_WRONGMODE"},
        {static_cast<HRESULT>(0x8876024Eu), "DDERR_UNSUPPORTEDMODE"},
        {static_cast<HRESULT>(0x88760091u), "DDERR_INVALIDPIXELFORMAT"},
        {static_cast<HRESULT>(0x887602BBu), "DDERR_DEVICEDOESNTOWNSURFACE"},
        {static_cast<HRESULT>(0x887602BCu), "D3DERR_BADMAJORVERSION"},
        {static_cast<HRESULT>(0x88760800u), "D3DERR_INVALIDVERTEXFORMAT"},
        {static_cast<HRESULT>(0x88760836u), "D3DERR_NOTINBEGINSTATEBLOCK"},
        {0, "DD_OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorString(c.code), c.name);
    }
}

// The digits are padded with zeros and read as unsigned, so 0x12AB becomes 0x000012ab and -1
// becomes 0xffffffff. Two rows sit right beside known codes: 0xC8770BDD is one above
// D3DXERR_UNSUPPORTEDFORMAT and 0x887602BA one below DDERR_DEVICEDOESNTOWNSURFACE.
TEST(D3DXGetErrorString, OtherCodesAreUnrecognizedInEightLowerCaseDigits) {
    struct Case {
        HRESULT code;
        const char* text;
    } cases[] = {
        {static_cast<HRESULT>(0x80004002u), "Unrecognized error: 0x80004002"},  // E_NOINTERFACE
        {static_cast<HRESULT>(0xC8770BDDu), "Unrecognized error: 0xc8770bdd"},
        {static_cast<HRESULT>(0x887602BAu), "Unrecognized error: 0x887602ba"},
        {0x12AB, "Unrecognized error: 0x000012ab"},
        {-1, "Unrecognized error: 0xffffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorString(c.code), c.text);
    }
}

// The length counts the terminator. The name has 24 characters, so 25 is the first length that
// holds it whole; 24 leaves room for 23 and drops the final R, and 1 leaves room for the
// terminator alone.
TEST(D3DXGetErrorString, CutsToTheBufferAndAlwaysTerminates) {
    const HRESULT code = static_cast<HRESULT>(0xC8770BC4u);  // D3DXERR_INVALIDPARAMETER
    struct Case {
        DWORD length;
        const char* text;
    } cases[] = {
        {1, ""},
        {2, "D"},
        {8, "D3DXERR"},
        {24, "D3DXERR_INVALIDPARAMETE"},
        {25, "D3DXERR_INVALIDPARAMETER"},
        {26, "D3DXERR_INVALIDPARAMETER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Longer than the largest length in the table, 26, so at least six bytes stay behind the
        // given length to show an overrun.
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        D3DXGetErrorString(code, c.length, buffer);
        EXPECT_STREQ(buffer, c.text);
        // Nothing past the given length is touched.
        for (size_t i = c.length; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << i;
    }
}

TEST(D3DXGetErrorString, EmptyOrMissingBufferIsLeftAlone) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With length 0 there is no room even for a terminator, so the call must fail and write
    // nothing. Which failure is left open, unlike the null buffer below.
    EXPECT_NE(D3DXGetErrorString(E_FAIL, 0, buffer), S_OK);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(D3DXGetErrorString(E_FAIL, 16, nullptr), D3DXERR_NULLPOINTER);
}

}  // namespace
