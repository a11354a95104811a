// Test-only fault injection. Every DirectDraw, Direct3D and D3DX entry point of ours passes
// through FAULT_POINT. In builds with ENUMFORMATS_FAULT_INJECTION the points count the calls,
// and the call whose number a test has armed fails with the given result instead of running;
// in every other build FAULT_POINT is nothing.
#pragma once

namespace fault {

// Counts one call; true when it is the armed one.
bool Strike(const char* call);

// Arms call number `failAt` (1 is the first call after Arm); 0 arms none. Resets the count.
void Arm(unsigned long failAt);
// Calls counted since the last Arm.
unsigned long CallCount();
// The name of the call that was made to fail since the last Arm, or null.
const char* FailedCall();

}  // namespace fault

#if defined(ENUMFORMATS_FAULT_INJECTION)
#define FAULT_POINT(call, failure)                 \
    do {                                           \
        if (::fault::Strike(call)) return failure; \
    } while (0)
#else
#define FAULT_POINT(call, failure) \
    do {                           \
    } while (0)
#endif
