#include <gtest/gtest.h>

#include <string>

#include "report/result_text.h"
#include "tests/fake_platform/fake_platform.h"

namespace {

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
