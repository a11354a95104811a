#include "platform/fault/fault_injection.h"

namespace fault {
namespace {

unsigned long armedCall = 0;
unsigned long callCount = 0;
const char* failedCall = nullptr;

}  // namespace

bool Strike(const char* call) {
    ++callCount;
    if (armedCall == 0 || callCount != armedCall) return false;
    failedCall = call;
    return true;
}

void Arm(unsigned long failAt) {
    armedCall = failAt;
    callCount = 0;
    failedCall = nullptr;
}

unsigned long CallCount() { return callCount; }

const char* FailedCall() { return failedCall; }

}  // namespace fault
