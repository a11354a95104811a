// Replaces the global operator new so that out-of-memory tests can make allocations fail.
// Inactive unless a test arms it; the fake platform's own allocations never fail.
#include <cstdlib>
#include <new>

#include "tests/fake_platform/recorder.h"

namespace {

long failFrom = -1;
long counted = 0;
long failed = 0;
// A depth rather than a flag, so nested pauses keep counting off until the outermost one ends.
int paused = 0;

void* Allocate(std::size_t size) {
    if (paused == 0) {
        // With `failFrom` at 2, the first two counted requests succeed and the third and every
        // later one throw; `counted` then stays at 2, because the throw comes before the
        // increment.
        if (failFrom >= 0 && counted >= failFrom) {
            ++failed;
            throw std::bad_alloc();
        }
        ++counted;
    }
    // malloc(0) may return null, which would be taken for exhaustion here; operator new must
    // return a non-null pointer even for size 0.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) throw std::bad_alloc();
    return memory;
}

}  // namespace

namespace fake {

AllocationPause::AllocationPause() { ++paused; }
AllocationPause::~AllocationPause() { --paused; }

// A negative `n` disarms the failures but still restarts both counters.
void FailAllocationsFrom(long n) {
    failFrom = n;
    counted = 0;
    failed = 0;
}

long AllocationsCounted() { return counted; }
long AllocationsFailed() { return failed; }

}  // namespace fake

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
