// GoogleTest's thread-start helper Notification for the win32 thread model of mingw-w64,
// whose C++ library has no std::mutex (GoogleTest's own Notification is built on it): a
// Win32 manual-reset event does the same. Included before GoogleTest's headers in the
// Windows builds' test programs (tests/wine/CMakeLists.txt), which then leave theirs out.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace testing {
namespace internal {

class Notification {
  public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() {
        if (event_) CloseHandle(event_);
    }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

  private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1
