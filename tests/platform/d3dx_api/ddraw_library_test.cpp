// How our D3DX finds DirectDrawCreateEx at its start, and what a start answers when the
// system has no ddraw.dll or one without DirectDrawCreateEx (DirectX 6.1 and older).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/d3dx_state.h"
#include "platform/d3dx/ddraw_library.h"

namespace {

// A loader that records every call and offers what the test says.
struct FakeLibraries {
    static bool hasLibrary;
    static bool hasFunction;
    static std::vector<std::string> calls;
    static char library;

    static void* Open(const char* name) {
        calls.push_back(std::string("open ") + name);
        return hasLibrary ? &library : nullptr;
    }
    static LibraryLoader::Function Find(void* found, const char* name) {
        calls.push_back(std::string("find ") + name + (found == &library ? "" : " elsewhere"));
        return hasFunction ? reinterpret_cast<LibraryLoader::Function>(&Create) : nullptr;
    }
    static void Close(void* found) {
        calls.push_back(found == &library ? "close" : "close elsewhere");
    }
    static HRESULT WINAPI Create(GUID*, LPVOID* directDraw, REFIID, IUnknown*) {
        calls.push_back("DirectDrawCreateEx");
        if (directDraw) *directDraw = nullptr;
        return DDERR_GENERIC;
    }
    static const LibraryLoader loader;
};
bool FakeLibraries::hasLibrary = false;
bool FakeLibraries::hasFunction = false;
std::vector<std::string> FakeLibraries::calls;
char FakeLibraries::library;
const LibraryLoader FakeLibraries::loader = {Open, Find, Close};

struct Case {
    const char* what;
    bool hasLibrary;
    bool hasFunction;
    bool found;
    std::vector<std::string> calls;
};
const Case kCases[] = {
    {"no ddraw.dll", false, false, false, {"open ddraw.dll"}},
    {"a ddraw.dll without DirectDrawCreateEx (DirectX 6.1)",
     true,
     false,
     false,
     {"open ddraw.dll", "find DirectDrawCreateEx", "close"}},
    {"DirectX 7's ddraw.dll", true, true, true, {"open ddraw.dll", "find DirectDrawCreateEx"}},
};

TEST(DirectDrawLibrary, FindsDirectDrawCreateExOrClosesTheLibraryAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeLibraries::hasLibrary = c.hasLibrary;
        FakeLibraries::hasFunction = c.hasFunction;
        FakeLibraries::calls.clear();
        const DirectDrawCreateExFunction found = FindDirectDrawCreateEx(FakeLibraries::loader);
        EXPECT_EQ(found != nullptr, c.found);
        if (found) {
            EXPECT_EQ(found, &FakeLibraries::Create);
        }
        EXPECT_EQ(FakeLibraries::calls, c.calls);
    }
}

// The start fails with D3DXERR_NODIRECTDRAWAVAILABLE without DirectDrawCreateEx, and with it
// calls it; a DirectDraw that cannot be made is the same answer. Afterwards the system's
// (here the software display's) DirectDraw starts D3DX again.
TEST(DirectDrawLibrary, StartWithoutDirectDrawCreateExIsNoDirectDrawAvailable) {
    while (D3DXUninitialize() == S_OK) {
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeLibraries::hasLibrary = c.hasLibrary;
        FakeLibraries::hasFunction = c.hasFunction;
        FakeLibraries::calls.clear();
        D3DXUseLibraryLoader(&FakeLibraries::loader);
        EXPECT_EQ(D3DXInitialize(), D3DXERR_NODIRECTDRAWAVAILABLE);
        std::vector<std::string> expected = c.calls;
        if (c.found) expected.push_back("DirectDrawCreateEx");
        EXPECT_EQ(FakeLibraries::calls, expected);
        EXPECT_EQ(D3DXUninitialize(), D3DXERR_D3DXNOTSTARTEDYET) << "a failed start counted";
    }
    D3DXUseLibraryLoader(nullptr);
    ASSERT_EQ(D3DXInitialize(), S_OK);
    EXPECT_EQ(D3DXUninitialize(), S_OK);
}

// Without Windows the one ddraw.dll is the software display.
TEST(DirectDrawLibrary, TheSystemLoaderFindsTheSoftwareDisplay) {
    EXPECT_EQ(FindDirectDrawCreateEx(SystemLibraries()), &DirectDrawCreateEx);
    EXPECT_EQ(SystemLibraries().open("d3d8.dll"), nullptr);
}

}  // namespace
