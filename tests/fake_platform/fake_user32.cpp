// The fake user32: message boxes are recorded (and return at once), the desktop is a fixed handle.
#include "tests/fake_platform/recorder.h"

namespace {
HWND__ desktop;
}

namespace fake {
HWND DesktopWindow() { return &desktop; }
}  // namespace fake

using namespace fake;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    {
        AllocationPause pause;
        Record(Printf("MessageBoxA(%s, \"%s\", \"%s\", %u)", owner ? "window" : "null",
                      text ? text : "(null)", caption ? caption : "(null)",
                      static_cast<unsigned>(type)));
        RecordMessage({owner, text ? text : "", caption ? caption : "", type});
    }
    const auto& onMessageBox = CurrentScript().onMessageBox;
    if (onMessageBox) onMessageBox(text, caption);
    return 1;  // IDOK
}

HWND WINAPI GetDesktopWindow() {
    AllocationPause pause;
    Record("GetDesktopWindow()");
    return DesktopWindow();
}
