// Running out of memory at any allocation of a run ends it cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dx7.h"
#include "tests/fake_platform/fake_platform.h"
#include "tests/fake_platform/test_files.h"
#include "tests/report/rich_scenario.h"

namespace {

TEST(OutOfMemory, EveryAllocationOfARunMayFailAndTheRunStillEndsCleanly) {
    const char kSuccess[] =
        "\x8C\x8B\x89\xCA\x82\xCD result.html \x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42";
    const fake::Script script = RichScenario();
    bool completed = false;
    long failAt = 0;
    for (; !completed; ++failAt) {
        SCOPED_TRACE("allocations fail from number " + std::to_string(failAt));
        fake::ScopedWorkingDirectory directory;
        fake::Reset(script);
        fake::FailAllocationsFrom(failAt);
        const int exitCode = WinMain(nullptr, nullptr, const_cast<LPSTR>(""), 0);
        completed = fake::AllocationsFailed() == 0;
        fake::FailAllocationsFrom(-1);

        EXPECT_EQ(0, exitCode);
        ASSERT_EQ(1u, fake::Messages().size());
        const fake::Message& message = fake::Messages()[0];
        EXPECT_EQ(completed ? std::string(kSuccess) : std::string("out of memory."), message.text);
        EXPECT_EQ("", message.caption);
        EXPECT_EQ("D3DXUninitialize()", fake::Log().back());
        EXPECT_EQ(fake::Errors(), std::vector<std::string>());
        EXPECT_EQ(0, fake::LiveObjects());
        ASSERT_LT(failAt, 100000);
    }
    // The sweep reached a run that needed no more allocations than were allowed.
    EXPECT_GT(failAt, 10);
}

}  // namespace
