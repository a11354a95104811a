// GetDesktopWindow without a window system: one fixed, non-null handle for the whole run.
#include "platform/dx7.h"

namespace {
HWND__ desktop;
}

HWND WINAPI GetDesktopWindow() { return &desktop; }
