// A WinMain for the POSIX main(): 42 when called as Windows would with no arguments,
// 1 otherwise.
#include <cstdio>

#include "platform/dx7.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    const bool noArguments = !instance && !previous && (!commandLine || !commandLine[0]);
    std::printf("WinMain(%p, %p, \"%s\", %d)\n", static_cast<void*>(instance),
                static_cast<void*>(previous), commandLine ? commandLine : "(null)", showCommand);
    return noArguments && showCommand == 0 ? 42 : 1;
}
