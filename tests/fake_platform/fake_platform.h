// The recording test platform: fake D3DX functions, fake DirectDraw 7 / Direct3D 7 objects and
// a fake user32 (MessageBoxA, GetDesktopWindow), scripted per test. Every call is logged in
// order with its arguments; every object counts its references.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx/d3dx.h"

namespace fake {

// A 1x1 texture made by D3DXCreateTexture, scripted by the format it is asked for.
struct TextureScript {
    HRESULT createResult = 0;
    int32_t grantedFormat = -1;  // the format written back; -1: the requested one
    bool nullTexture = false;    // a successful creation that hands back no texture
    HRESULT lockResult = 0;
    bool nullLockSurface = false;  // a successful lock that reports lpSurface null
    DWORD bitCount = 32;           // dwRGBBitCount that a lock reports
    LONG pitch = 4;                // lPitch that a lock reports
    // D3DXLoadTextureFromSurface into this texture fails with the mapped result for these
    // source values (the source's first 32-bit word).
    std::map<DWORD, HRESULT> loadFailures;
    // The 8 pixel bytes (little-endian) a load leaves, from the source's first word;
    // unset: the source word itself, upper bytes 0.
    std::function<uint64_t(uint32_t)> convert;
};

struct DeviceScript {
    std::vector<HRESULT> getCapsResults = {0};  // one per call; the last one repeats
    GUID deviceGuid = IID_IDirect3DHALDevice;
    HRESULT identifierResult = 0;
    DDDEVICEIDENTIFIER2 identifier = {};
    std::vector<DDPIXELFORMAT> textureFormats;
    std::vector<DDPIXELFORMAT> zBufferFormats;
    // The enumerations hand a null record before the record of each index listed (the
    // number of records: after the last one).
    std::vector<std::size_t> nullTextureRecordsAt;
    std::vector<std::size_t> nullZBufferRecordsAt;
};

struct ContextScript {
    HRESULT createResult = 0;
    bool nullContext = false;  // a successful creation that hands back no context
    DeviceScript device;
    // A context may hand out no object at all.
    bool nullDevice = false;
    bool nullDirect3D = false;
    bool nullDirectDraw = false;
};

// What D3DX lists for one surface class at one display depth.
struct ListingScript {
    DWORD count = 0;
    // Per index: the result and the format; an index past the end gets
    // D3DXERR_INVALIDPARAMETER.
    std::vector<std::pair<HRESULT, D3DX_SURFACEFORMAT>> answers;
};

struct Script {
    HRESULT initializeResult = 0;
    HRESULT uninitializeResult = 0;
    HRESULT descriptionResult = 0;
    std::string driverDesc = "Fake display driver";
    std::map<std::pair<DWORD, DWORD>, ListingScript> listings;  // by (bpp, class)
    std::map<DWORD, ContextScript> contexts;  // by colour depth; others get the defaults
    // D3DXMakeSurfaceFormat's answers, matched on all 32 bytes; others are D3DX_SF_UNKNOWN.
    std::vector<std::pair<DDPIXELFORMAT, D3DX_SURFACEFORMAT>> knownFormats;
    std::map<int32_t, TextureScript> textures;  // by requested format; others get the defaults
    // Called from within MessageBoxA, while the box would be on screen.
    std::function<void(const char* text, const char* caption)> onMessageBox;
};

// Starts a test: frees every object of the last one, clears the log and sets the script.
void Reset(Script script = Script());
Script& CurrentScript();

// Every call made since Reset, in order, e.g. "texture2.Lock(null, 136, 1, null)".
const std::vector<std::string>& Log();
// The log entries that begin with `prefix`.
std::vector<std::string> LogStartingWith(const std::string& prefix);
// Misuse seen since Reset: a release without a reference, a call on a released object,
// an unlock without a lock, a release while locked, a call no caller may make.
const std::vector<std::string>& Errors();
// Objects made since Reset that still hold a reference.
int LiveObjects();
int ObjectsMade();

struct Message {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
const std::vector<Message>& Messages();

// The handle that GetDesktopWindow hands out.
HWND DesktopWindow();

// Allocation failure for out-of-memory tests: every operator new outside the fake platform
// from allocation number `n` on (0 the first) throws std::bad_alloc; -1 stops it.
void FailAllocationsFrom(long n);
// Allocations outside the fake platform since the last FailAllocationsFrom: those made, and
// those made to fail.
long AllocationsCounted();
long AllocationsFailed();

}  // namespace fake
