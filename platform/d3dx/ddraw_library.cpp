#include "platform/d3dx/ddraw_library.h"

DirectDrawCreateExFunction FindDirectDrawCreateEx(const LibraryLoader& loader) {
    void* library = loader.open("ddraw.dll");
    if (!library) return nullptr;
    const LibraryLoader::Function found = loader.find(library, "DirectDrawCreateEx");
    if (!found) {
        loader.close(library);
        return nullptr;
    }
    // GetProcAddress hands every function back under one type; this one is DirectDrawCreateEx.
    return reinterpret_cast<DirectDrawCreateExFunction>(found);
}
