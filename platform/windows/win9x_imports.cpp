// Wide-character Windows functions that Windows 95, 98 and ME only stub (they fail with
// ERROR_CALL_NOT_IMPLEMENTED), as the 32-bit programs' runtime libraries call them: libgcc's
// Win32 thread support (the mutexes and once-calls behind the exception runtime's emulated
// thread-local storage and its frame registry) makes unnamed semaphores with
// CreateSemaphoreW, and mingw-w64's C runtime helpers ask GetModuleHandleW and LoadLibraryW
// for system libraries by name. The code calls them through their import slots
// (__imp__<name>@<bytes>); the slots defined here point at the ANSI functions, which every
// Windows has, so the programs import no W function at all.
#include "platform/dx7.h"

namespace {

// A library name in the ANSI code page; false if it does not fit or does not convert.
bool AnsiName(LPCWSTR name, char (&ansi)[MAX_PATH]) {
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, MAX_PATH, nullptr, &lost);
    if (length <= 0 || lost) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

HANDLE WINAPI CreateUnnamedSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum,
                                     LPCWSTR name) {
    // Named semaphores are never asked for.
    if (name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateSemaphoreA(attributes, initial, maximum, nullptr);
}

HMODULE WINAPI ModuleHandleByAnsiName(LPCWSTR name) {
    if (!name) return GetModuleHandleA(nullptr);
    char ansi[MAX_PATH];
    return AnsiName(name, ansi) ? GetModuleHandleA(ansi) : nullptr;
}

HMODULE WINAPI LoadLibraryByAnsiName(LPCWSTR name) {
    char ansi[MAX_PATH];
    return name && AnsiName(name, ansi) ? LoadLibraryA(ansi) : nullptr;
}

}  // namespace

// The import slots, under the names the libraries' code calls through.
using CreateSemaphoreWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
using ModuleByNameFunction = HMODULE(WINAPI*)(LPCWSTR);
extern "C" {
CreateSemaphoreWFunction importCreateSemaphoreW __asm__("__imp__CreateSemaphoreW@16") =
    CreateUnnamedSemaphore;
ModuleByNameFunction importGetModuleHandleW __asm__("__imp__GetModuleHandleW@4") =
    ModuleHandleByAnsiName;
ModuleByNameFunction importLoadLibraryW __asm__("__imp__LoadLibraryW@4") = LoadLibraryByAnsiName;
}  // extern "C"
