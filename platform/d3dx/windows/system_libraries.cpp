// The Windows loader: the system's own LoadLibraryA (the usual search order, so a ddraw.dll
// beside the program, such as a wrapper some users install, is found as the system would
// find it for a program that imports it), GetProcAddress and FreeLibrary.
#include "platform/d3dx/ddraw_library.h"

namespace {

void* Open(const char* name) {
    // A library that is there but cannot be loaded fails quietly: no system error box.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryA(name);
    SetErrorMode(mode);
    return library;
}

LibraryLoader::Function Find(void* library, const char* name) {
    return reinterpret_cast<LibraryLoader::Function>(
        GetProcAddress(static_cast<HMODULE>(library), name));
}

void Close(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace

const LibraryLoader& SystemLibraries() {
    static const LibraryLoader loader = {Open, Find, Close};
    return loader;
}
