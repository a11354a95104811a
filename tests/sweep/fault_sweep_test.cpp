// The fault sweep: the whole program on the software display and our D3DX, once without a
// fault to count its N platform calls, then once for every k from 1 to N with call k made to
// fail; then the same again with each call that hands back an object or a pointer answering
// success with it null; then once for every allocation (operator new) of the run with that
// allocation failing, those inside the enumeration callbacks among them (the display calls
// its callbacks through a noexcept frame, as a system DLL lets no exception through: one
// that escapes a callback ends the run as a crash). Every run must end as the run's failure
// table says, leave nothing alive on the display and, when it wrote result.html, leave a
// well-formed document.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "platform/fault/allocation_failure.h"
#include "platform/fault/fault_injection.h"
#include "tests/sweep/isolated_run.h"

namespace {

class FaultSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/enumformats-sweep-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { rmdir(dir_.c_str()); }
    std::string dir_;
};

// What the runs of one sweep broke, added up. A run that broke a rule also fails the test, with
// its notes, named by `run`.
struct VerdictTally {
    unsigned long runs = 0, crashes = 0, malformed = 0, wrongEndings = 0, leakedMemory = 0;
    size_t leakedReferences = 0;

    void Add(const RunVerdict& verdict, const std::string& run) {
        ++runs;
        crashes += verdict.crashed;
        leakedReferences += verdict.leakedReferences;
        leakedMemory += verdict.leakedMemory;
        malformed += verdict.malformedDocument;
        wrongEndings += verdict.wrongEnding;
        if (!verdict.Clean()) {
            std::string notes;
            for (const std::string& note : verdict.notes) notes += "\n  " + note;
            ADD_FAILURE() << run << " failed:" << notes;
        }
    }

    // "N crashes, N leaked references, N leaked allocations, N malformed documents, N wrong
    // endings" (the allocations "unchecked" where the leak check is not built in).
    std::string Figure() const {
        const std::string allocations =
            LeakCheckAvailable() ? std::to_string(leakedMemory) : std::string("unchecked");
        return std::to_string(crashes) + " crashes, " + std::to_string(leakedReferences) +
               " leaked references, " + allocations + " leaked allocations, " +
               std::to_string(malformed) + " malformed documents, " + std::to_string(wrongEndings) +
               " wrong endings";
    }

    void ExpectClean() const {
        EXPECT_EQ(crashes, 0u);
        EXPECT_EQ(leakedReferences, 0u);
        EXPECT_EQ(leakedMemory, 0u);
        EXPECT_EQ(malformed, 0u);
        EXPECT_EQ(wrongEndings, 0u);
    }
};

// The sweep in one mode: a counting run, then one run per counted call with that call armed.
// Prints the figure, headed by `label`, and checks it.
void Sweep(const std::string& dir, fault::Mode mode, const char* label) {
    const RunOutcome counted = RunIsolated(dir, [mode] { fault::Arm(0, mode); });
    const RunVerdict plain = CheckRun(counted);
    ASSERT_TRUE(plain.Clean()) << "the run without faults: "
                               << (plain.notes.empty() ? "" : plain.notes.front());
    ASSERT_TRUE(counted.failedCall.empty());
    const unsigned long calls = counted.calls;
    ASSERT_GT(calls, 0u);

    unsigned long injected = 0;
    VerdictTally tally;
    std::map<std::string, unsigned long> failedByCall;
    RunIsolatedMany(
        dir, calls, std::max(1u, std::thread::hardware_concurrency()),
        [mode](size_t run) { fault::Arm(run + 1, mode); },
        [&](size_t run, const RunOutcome& outcome) {
            const unsigned long k = run + 1;
            if (!outcome.failedCall.empty()) {
                ++injected;
                ++failedByCall[outcome.failedCall];
            } else if (outcome.completed) {
                ADD_FAILURE() << "call " << k << " of " << calls << " was never made";
            }
            tally.Add(CheckRun(outcome),
                      "call " + std::to_string(k) + " (" + outcome.failedCall + ")");
        });

    for (const auto& [call, count] : failedByCall)
        std::printf("  %-40s %lu\n", call.c_str(), count);
    std::printf("%s: %lu calls injected, %lu runs, %s\n", label, injected, tally.runs,
                tally.Figure().c_str());
    EXPECT_EQ(injected, calls);
    EXPECT_EQ(tally.runs, calls);
    tally.ExpectClean();
}

TEST_F(FaultSweep, EveryFailingCallEndsTheRunCleanly) {
    Sweep(dir_, fault::Mode::kFailure, "sweep");
}

// The second pass: each call that hands back an object or a pointer answers success with it
// null (a lock with lpSurface null) in turn.
TEST_F(FaultSweep, EveryNullAnswerEndsTheRunCleanly) {
    Sweep(dir_, fault::Mode::kNullSuccess, "null sweep");
}

TEST_F(FaultSweep, EveryFailingAllocationEndsTheRunCleanly) {
    const RunOutcome counted = RunIsolated(dir_, [] {
        fault::Arm(0);
        fault::ArmAllocation(0);
    });
    const RunVerdict plain = CheckRun(counted);
    ASSERT_TRUE(plain.Clean()) << "the run without faults: "
                               << (plain.notes.empty() ? "" : plain.notes.front());
    const unsigned long allocations = counted.allocations;
    // The callbacks allocate (the report's entries, our D3DX's lists): the sweep reaches them.
    ASSERT_GT(counted.allocationsInCallbacks, 0u);

    unsigned long failed = 0, failedInCallbacks = 0;
    VerdictTally tally;
    RunIsolatedMany(
        dir_, allocations, std::max(1u, std::thread::hardware_concurrency()),
        [](size_t run) {
            fault::Arm(0);
            fault::ArmAllocation(run + 1);
        },
        [&](size_t run, const RunOutcome& outcome) {
            const unsigned long k = run + 1;
            if (outcome.allocationFailed) {
                ++failed;
                failedInCallbacks += outcome.allocationFailedInCallback;
            } else if (outcome.completed) {
                ADD_FAILURE() << "allocation " << k << " of " << allocations << " was never made";
            }
            tally.Add(CheckRun(outcome), "allocation " + std::to_string(k));
        });

    std::printf(
        "allocation sweep: %lu allocations (%lu inside callbacks), %lu runs, %lu failed (%lu "
        "inside callbacks), %s\n",
        allocations, counted.allocationsInCallbacks, tally.runs, failed, failedInCallbacks,
        tally.Figure().c_str());
    EXPECT_EQ(tally.runs, allocations);
    EXPECT_EQ(failed, allocations);
    EXPECT_EQ(failedInCallbacks, counted.allocationsInCallbacks);
    tally.ExpectClean();
}

}  // namespace
