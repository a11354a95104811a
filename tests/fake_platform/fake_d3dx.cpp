// The fake D3DX functions: scripted answers, every call logged with its arguments.
#include <cstring>

#include "tests/fake_platform/fake_objects.h"

using namespace fake;

namespace {

// Fixed width, upper case: 16 is logged as 00000010. Expected log lines in tests must use the same
// form.
std::string Hex(DWORD value) { return Printf("%08X", static_cast<unsigned>(value)); }

// A 640 by 480 mode at 16 bits and 60 Hz is logged as 640x480x16@60.
std::string Mode(const D3DX_VIDMODE* mode) {
    if (!mode) return "null";
    return Printf("%ux%ux%u@%u", static_cast<unsigned>(mode->width),
                  static_cast<unsigned>(mode->height), static_cast<unsigned>(mode->bpp),
                  static_cast<unsigned>(mode->refreshRate));
}

std::string Window(HWND window) {
    if (!window) return "null";
    // The desktop gets a fixed word because its handle value is not predictable; any other window
    // is logged by address.
    return window == DesktopWindow() ? "desktop" : Printf("%p", static_cast<void*>(window));
}

// Logs only whether a pointer was passed, since an address would differ from run to run.
std::string Pointer(const void* pointer) { return pointer ? "ptr" : "null"; }

// The names the fake knows; every other code is unrecognized, as in D3DX.
struct ErrorName {
    HRESULT code;
    const char* name;
};
const ErrorName kErrorNames[] = {
    {DDERR_GENERIC, "DDERR_GENERIC"},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
    {DDERR_UNSUPPORTEDFORMAT, "DDERR_UNSUPPORTEDFORMAT"},
    {D3DERR_TEXTURE_CREATE_FAILED, "D3DERR_TEXTURE_CREATE_FAILED"},
    {D3DXERR_INVALIDPARAMETER, "D3DXERR_INVALIDPARAMETER"},
    {D3DXERR_STARTUPFAILED, "D3DXERR_STARTUPFAILED"},
    {D3DXERR_NOTINITIALIZED, "D3DXERR_NOTINITIALIZED"},
    {D3DXERR_INVALIDMODE, "D3DXERR_INVALIDMODE"},
    {D3DXERR_NODIRECT3DDEVICEAVAILABLE, "D3DXERR_NODIRECT3DDEVICEAVAILABLE"},
};

// Listings are keyed by bit depth and surface class alone, so width, height and refresh rate do
// not affect the answer. A null mode and an unscripted pair both give null, which the callers turn
// into a count of 0 or D3DXERR_INVALIDPARAMETER.
const ListingScript* FindListing(const D3DX_VIDMODE* mode, DWORD surfaceClass) {
    if (!mode) return nullptr;
    const auto& listings = CurrentScript().listings;
    const auto found = listings.find({mode->bpp, surfaceClass});
    return found == listings.end() ? nullptr : &found->second;
}

// The downcast is unchecked: it holds only for surfaces that are FakeSurface objects. Null stays
// null, so callers can test the result.
FakeSurface* AsSurface(LPDIRECTDRAWSURFACE7 surface) { return static_cast<FakeSurface*>(surface); }

}  // namespace

HRESULT WINAPI D3DXInitialize() {
    // Declared first, here and in the other functions, so that it also covers the temporary
    // strings built for the log line.
    AllocationPause pause;
    Record("D3DXInitialize()");
    return CurrentScript().initializeResult;
}

HRESULT WINAPI D3DXUninitialize() {
    AllocationPause pause;
    Record("D3DXUninitialize()");
    return CurrentScript().uninitializeResult;
}

HRESULT WINAPI D3DXGetErrorString(HRESULT code, DWORD length, LPSTR buffer) {
    AllocationPause pause;
    Record(Printf("D3DXGetErrorString(%s, %u)", Hex(static_cast<DWORD>(code)).c_str(),
                  static_cast<unsigned>(length)));
    // The fallback text is built first and replaced when the table holds the code, so an unknown
    // code still yields a message with its number.
    std::string text = Printf("Unrecognized error: 0x%08x", static_cast<unsigned>(code));
    for (const ErrorName& known : kErrorNames) {
        if (known.code == code) text = known.name;
    }
    // Must come before the subtraction below: `length` is unsigned, so 0 - 1 would wrap to a huge
    // limit and the copy would overrun the buffer.
    if (length == 0) return D3DXERR_INVALIDPARAMETER;
    // One place is kept for the terminator. With a length of 8, DDERR_GENERIC is cut to the 7
    // characters DDERR_G, and the call still returns 0.
    const std::size_t kept = text.size() < length - 1 ? text.size() : length - 1;
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = '\0';
    return 0;
}

HRESULT WINAPI D3DXGetDeviceDescription(DWORD deviceIndex, D3DX_DEVICEDESC* description) {
    AllocationPause pause;
    Record("D3DXGetDeviceDescription(" + Hex(deviceIndex) + ")");
    const Script& script = CurrentScript();
    // A scripted failure returns before the description is touched, so the caller's structure
    // keeps its old contents.
    if (script.descriptionResult != 0) return script.descriptionResult;
    // Clearing first and copying at most one byte less than the field leaves `driverDesc`
    // terminated even when the scripted text is too long.
    std::memset(description, 0, sizeof *description);
    std::strncpy(description->driverDesc, script.driverDesc.c_str(),
                 sizeof description->driverDesc - 1);
    return 0;
}

DWORD WINAPI D3DXGetMaxSurfaceFormats(DWORD deviceIndex, D3DX_VIDMODE* mode, DWORD surfaceClass) {
    AllocationPause pause;
    Record(Printf("D3DXGetMaxSurfaceFormats(%s, %s, %u)", Hex(deviceIndex).c_str(),
                  Mode(mode).c_str(), static_cast<unsigned>(surfaceClass)));
    const ListingScript* listing = FindListing(mode, surfaceClass);
    // The count is scripted apart from the answers, so a script may announce more formats than
    // D3DXGetSurfaceFormat will deliver.
    return listing ? listing->count : 0;
}

HRESULT WINAPI D3DXGetSurfaceFormat(DWORD deviceIndex, D3DX_VIDMODE* mode, DWORD surfaceClass,
                                    DWORD surfaceIndex, D3DX_SURFACEFORMAT* format) {
    AllocationPause pause;
    Record(Printf("D3DXGetSurfaceFormat(%s, %s, %u, %u)", Hex(deviceIndex).c_str(),
                  Mode(mode).c_str(), static_cast<unsigned>(surfaceClass),
                  static_cast<unsigned>(surfaceIndex)));
    const ListingScript* listing = FindListing(mode, surfaceClass);
    // An index at or past the end of the scripted answers fails in the same way as a missing
    // listing.
    if (!listing || surfaceIndex >= listing->answers.size()) return D3DXERR_INVALIDPARAMETER;
    const auto& answer = listing->answers[surfaceIndex];
    // The format is written only for a result of exactly 0; with any other result the caller's
    // variable keeps its value.
    if (answer.first == 0) *format = answer.second;
    return answer.first;
}

HRESULT WINAPI D3DXCreateContextEx(DWORD deviceIndex, DWORD flags, HWND window, HWND focusWindow,
                                   DWORD colorBits, DWORD alphaBits, DWORD depthBits,
                                   DWORD stencilBits, DWORD backBuffers, DWORD width, DWORD height,
                                   DWORD refreshRate, LPD3DXCONTEXT* context) {
    AllocationPause pause;
    Record(Printf("D3DXCreateContextEx(%s, %u, %s, %s, %u, %s, %s, %s, %s, %u, %u, %s)",
                  Hex(deviceIndex).c_str(), static_cast<unsigned>(flags), Window(window).c_str(),
                  Window(focusWindow).c_str(), static_cast<unsigned>(colorBits),
                  Hex(alphaBits).c_str(), Hex(depthBits).c_str(), Hex(stencilBits).c_str(),
                  Hex(backBuffers).c_str(), static_cast<unsigned>(width),
                  static_cast<unsigned>(height), Hex(refreshRate).c_str()));
    const auto& contexts = CurrentScript().contexts;
    const auto found = contexts.find(colorBits);
    // The color depth alone selects the script; a depth without an entry gets a default
    // ContextScript.
    const ContextScript script = found == contexts.end() ? ContextScript() : found->second;
    // A scripted failure leaves `*context` unwritten. With `nullContext` set, the call instead
    // reports success and stores null, a separate case for the caller to handle.
    if (script.createResult != 0) return script.createResult;
    *context = script.nullContext ? nullptr : Make<FakeContext>("context", script);
    return 0;
}

D3DX_SURFACEFORMAT WINAPI D3DXMakeSurfaceFormat(DDPIXELFORMAT* pixelFormat) {
    AllocationPause pause;
    Record(Printf("D3DXMakeSurfaceFormat(%08X)", static_cast<unsigned>(pixelFormat->dwFlags)));
    for (const auto& known : CurrentScript().knownFormats) {
        // Compares the whole structure byte by byte, so a difference in any field counts, even one
        // that `dwFlags` does not mark as used. The first match wins.
        if (std::memcmp(&known.first, pixelFormat, sizeof(DDPIXELFORMAT)) == 0) {
            return known.second;
        }
    }
    return D3DX_SF_UNKNOWN;
}

// Takes no part in the script: the call is logged, recorded as an error and refused, and the pixel
// format is left unwritten.
HRESULT WINAPI D3DXMakeDDPixelFormat(D3DX_SURFACEFORMAT format, DDPIXELFORMAT*) {
    AllocationPause pause;
    const std::string call = Printf("D3DXMakeDDPixelFormat(%d)", static_cast<int>(format));
    Record(call);
    RecordError(call + " is not a call the report makes");
    return E_NOTIMPL;
}

HRESULT WINAPI D3DXCreateTexture(LPDIRECT3DDEVICE7 device, LPDWORD flags, LPDWORD width,
                                 LPDWORD height, D3DX_SURFACEFORMAT* format,
                                 LPDIRECTDRAWPALETTE palette, LPDIRECTDRAWSURFACE7* texture,
                                 LPDWORD mipMapCount) {
    AllocationPause pause;
    // A null `format` becomes -1, both in the log and as the key looked up in `textures`.
    const int32_t requested = format ? *format : -1;
    Record(Printf("D3DXCreateTexture(%s, %s, %ux%u, %d, %s, %s)", NameOf(device).c_str(),
                  Pointer(flags).c_str(), width ? static_cast<unsigned>(*width) : 0u,
                  height ? static_cast<unsigned>(*height) : 0u, static_cast<int>(requested),
                  Pointer(palette).c_str(), Pointer(mipMapCount).c_str()));
    const auto& textures = CurrentScript().textures;
    const auto found = textures.find(requested);
    const TextureScript script = found == textures.end() ? TextureScript() : found->second;
    // Returns before the result line is logged and before any output is written, so a failed
    // creation shows up as the call line alone.
    if (script.createResult != 0) return script.createResult;
    // A negative `grantedFormat` means that the request is granted as made. If format 4 is
    // requested, -1 grants 4, while a scripted 2 grants 2 and the caller sees the substitution in
    // `*format`.
    const int32_t granted = script.grantedFormat >= 0 ? script.grantedFormat : requested;
    FakeSurface* surface =
        script.nullTexture ? nullptr : Make<FakeSurface>("texture", script, granted);
    // Ties this call to the name of the texture it produced, so that later log lines for that
    // surface can be matched to its creation.
    Record("  -> " + (surface ? surface->Name() : std::string("null")));
    *width = 1;
    *height = 1;
    *format = static_cast<D3DX_SURFACEFORMAT>(granted);
    *texture = surface;
    return 0;
}

HRESULT WINAPI D3DXLoadTextureFromSurface(LPDIRECT3DDEVICE7 device, LPDIRECTDRAWSURFACE7 texture,
                                          DWORD mipMapLevel, LPDIRECTDRAWSURFACE7 source,
                                          RECT* sourceRect, RECT* destRect,
                                          D3DX_FILTERTYPE filter) {
    AllocationPause pause;
    FakeSurface* target = AsSurface(texture);
    FakeSurface* from = AsSurface(source);
    // The source's first word is logged before the load, which shows the pixel value that each
    // load was given.
    Record(Printf("D3DXLoadTextureFromSurface(%s, %s, %u, %s, %s, %s, %d) source %08X",
                  NameOf(device).c_str(), NameOf(texture).c_str(),
                  static_cast<unsigned>(mipMapLevel), NameOf(source).c_str(),
                  Pointer(sourceRect).c_str(), Pointer(destRect).c_str(), static_cast<int>(filter),
                  from ? static_cast<unsigned>(from->FirstWord()) : 0u));
    // The null tests come first because CheckAlive is called on the objects themselves; evaluation
    // stops at the first test that fails.
    if (!target || !from || !target->CheckAlive("load") || !from->CheckAlive("load")) {
        return D3DXERR_INVALIDPARAMETER;
    }
    // A locked surface on either side is recorded as an error, but the load goes on and returns
    // its scripted result.
    if (target->Locked() || from->Locked()) RecordError("load with a locked surface");
    const uint32_t word = from->FirstWord();
    // Failures belong to the target's script and are keyed by the source's pixel word, so one
    // texture can reject a single value and accept the rest. A rejected load leaves the target's
    // pixels as they were.
    const auto failure = target->Script().loadFailures.find(word);
    if (failure != target->Script().loadFailures.end()) return failure->second;
    const auto& convert = target->Script().convert;
    // Without a converter the 32-bit word is widened with zeros: source bytes AA BB CC DD 11 22 33
    // 44 leave AA BB CC DD 00 00 00 00 in the target.
    target->Fill(convert ? convert(word) : word);
    return 0;
}
