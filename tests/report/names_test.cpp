#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/result_text.h"
#include "report/surface_format_name.h"
#include "tests/fake_platform/fake_platform.h"

namespace {

TEST(SurfaceFormatName, NamesEveryValueOfTheTableAndNothingElse) {
    struct Case {
        int32_t value;
        const char* name;
    } cases[] = {
        {0, "D3DX_SF_UNKNOWN"},
        {1, "D3DX_SF_R8G8B8"},
        {2, "D3DX_SF_A8R8G8B8"},
        {3, "D3DX_SF_X8R8G8B8"},
        {4, "D3DX_SF_R5G6B5"},
        {13, "D3DX_SF_U8V8"},
        {18, "D3DX_SF_DXT1"},
        {21, "D3DX_SF_R3G3B2"},
        {22, "D3DX_SF_A8"},
        {23, "D3DX_SF_TEXTUREMAX"},
        {256, "D3DX_SF_Z16S0"},
        {259, "D3DX_SF_Z24S8"},
        {261, "D3DX_SF_S8Z24"},
        {262, "D3DX_SF_DEPTHMAX"},
        {-1, "?"},
        {24, "?"},
        {255, "?"},
        {263, "?"},
        {INT32_MIN, "?"},
        {0x7FFFFFFF, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_STREQ(c.name, GetSurfaceFormatName(c.value));
    }
}

TEST(ResultText, IsTheNameD3DXGivesForTheCode) {
    struct Case {
        HRESULT code;
        const char* text;
    } cases[] = {
        {static_cast<HRESULT>(0xC8770BC4u), "D3DXERR_INVALIDPARAMETER"},
        {static_cast<HRESULT>(0x80004005u), "DDERR_GENERIC"},
        {static_cast<HRESULT>(0x00000ABCu), "Unrecognized error: 0x00000abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fake::Reset();
        const GrowableText text = GetResultText(c.code);
        EXPECT_EQ(c.text, std::string(text.Data(), text.Length()));
        // Asked with the whole 1024-byte buffer.
        ASSERT_EQ(1u, fake::Log().size());
        EXPECT_NE(std::string::npos, fake::Log()[0].find(", 1024)"));
    }
}

}  // namespace
