// d7vk, a DirectDraw 7 / Direct3D 7 wrapper on Vulkan, on Wine 8 (Debian 12): it needs Vulkan
// 1.3 with VK_KHR_maintenance5/6, which Wine 8 with Mesa 22.3 lacks, so its DirectDrawCreateEx
// fails. enumformats says so in its D3DXInitialize box, exits 0 and writes no report.
// device_formats is not run there: d7vk faults on a second DirectDrawCreateEx after the
// first one failed, and Wine's debugger then waits for the timeout.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_files.h"
#include "tests/wine/allowed_skips.h"
#include "tests/wine/wine_run.h"

namespace {

class WineWrapperRefused : public testing::TestWithParam<WineCase> {};

TEST_P(WineWrapperRefused, SaysNoDirectDrawIsAvailable) {
    if (!WrapperDllPresent()) {
        const std::string reason = AllowedWrapperSkipReason(GetParam().wine, GetParam().name);
        ASSERT_FALSE(reason.empty());
        GTEST_SKIP() << reason << " (" << WrapperDll() << ")";
    }
    WineSession run = RunWine("program", GetParam());
    SCOPED_TRACE("run directory " + run.dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.File("boxes.txt"),
              "box\tD3DXInitialize\tD3DXERR_NODIRECTDRAWAVAILABLE\nexit\t0\n");
    EXPECT_FALSE(files::FileExists(run.dir + "/result.html"));
    EXPECT_FALSE(IsDirectory(run.dir + "/result.html"));
    // It was d7vk that refused, not a prefix without it.
    const std::string errors = run.File("program-stderr.txt");
    EXPECT_NE(errors.find("Failed to initialize DXVK"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Wine, WineWrapperRefused,
                         testing::ValuesIn(ConfiguredCases({{"desktop_gl_d7vk", 24}})),
                         WineCaseName);

}  // namespace
