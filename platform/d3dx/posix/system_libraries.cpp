// Without Windows there is one "ddraw.dll": the software display, linked into the program.
// Its DirectDrawCreateEx is the one the loader finds.
#include <cstring>

#include "platform/d3dx/ddraw_library.h"

namespace {

char softwareDisplay;

void* Open(const char* name) {
    return std::strcmp(name, "ddraw.dll") == 0 ? &softwareDisplay : nullptr;
}

LibraryLoader::Function Find(void* library, const char* name) {
    if (library != &softwareDisplay || std::strcmp(name, "DirectDrawCreateEx") != 0) return nullptr;
    return reinterpret_cast<LibraryLoader::Function>(&DirectDrawCreateEx);
}

void Close(void*) {}

}  // namespace

const LibraryLoader& SystemLibraries() {
    static const LibraryLoader loader = {Open, Find, Close};
    return loader;
}
