// DirectDrawCreateEx, looked up when D3DX starts. On Windows it comes from the system's
// ddraw.dll, loaded at run time: a system whose DirectDraw is older than DirectX 7 (Windows
// 98 SE ships DirectX 6.1, whose ddraw.dll has no DirectDrawCreateEx) then gets D3DX's
// answer D3DXERR_NODIRECTDRAWAVAILABLE instead of the loader refusing the program. Elsewhere
// it is the software display's.
#pragma once

#include "platform/dx7.h"

using DirectDrawCreateExFunction = HRESULT(WINAPI*)(GUID*, LPVOID*, REFIID, IUnknown*);

// How a library is opened and searched: LoadLibraryA, GetProcAddress and FreeLibrary on
// Windows. Each answers null for what is not there.
struct LibraryLoader {
    using Function = void (*)();
    void* (*open)(const char* name);
    Function (*find)(void* library, const char* name);
    void (*close)(void* library);
};

// The loader of this platform.
const LibraryLoader& SystemLibraries();

// DirectDrawCreateEx of "ddraw.dll" through `loader`; null when the library or the function
// is missing (a library without it is closed again). A library that has it stays open: what
// it makes may be used as long as the process runs.
DirectDrawCreateExFunction FindDirectDrawCreateEx(const LibraryLoader& loader);
