// device_formats OUT: asks the system's DirectDraw 7 directly (not our D3DX) what a report
// run should see, and writes it to OUT, one fact per line, fields separated by tabs:
//   windows <major> <minor> <build>   the Windows version the system reports
//   desktop <bpp>                     the current display mode's depth
//   mode <width> <height> <bpp>       every display mode, in enumeration order
//   identifier <description> <driver> <vendor> <device> <subsys> <revision> <high> <low>
//   d3ddevice <description> <name>    every device Direct3D's EnumDevices lists, in order
//   depth <bpp>                       then, for a 640x480 3D render target of that depth:
//   device <GUID>                     the deviceGUID of GetCaps, or
//   failed <step> <HRESULT>           the step that failed
//   texture|zbuffer <flags> <fourcc> <bits> <mask1> <mask2> <mask3> <mask4>
//                                     each format in enumeration order, as its raw fields
//   end                               the last line: everything was asked
// Numbers are eight upper-case hexadecimal digits except widths, heights and depths. Lines
// are written as they are learnt, so a file without its end line shows where the system's
// DirectDraw stopped the program.
#include "platform/dx7.h"

#include <cstdio>

#include "platform/com_ptr.h"

namespace {

unsigned long Hex(DWORD value) { return static_cast<unsigned long>(value); }

HRESULT CALLBACK PrintMode(LPDDSURFACEDESC2 mode, LPVOID out) {
    std::fprintf(static_cast<FILE*>(out), "mode\t%lu\t%lu\t%lu\n", Hex(mode->dwWidth),
                 Hex(mode->dwHeight), Hex(mode->ddpfPixelFormat.dwRGBBitCount));
    return DDENUMRET_OK;
}

struct FormatSink {
    FILE* out;
    const char* kind;
};

HRESULT CALLBACK PrintFormat(LPDDPIXELFORMAT format, LPVOID context) {
    const FormatSink* sink = static_cast<const FormatSink*>(context);
    std::fprintf(sink->out, "%s\t%08lX\t%08lX\t%08lX\t%08lX\t%08lX\t%08lX\t%08lX\n", sink->kind,
                 Hex(format->dwFlags), Hex(format->dwFourCC), Hex(format->dwRGBBitCount),
                 Hex(format->dwRBitMask), Hex(format->dwGBitMask), Hex(format->dwBBitMask),
                 Hex(format->dwRGBAlphaBitMask));
    return D3DENUMRET_OK;
}

bool Failed(FILE* out, const char* step, HRESULT result) {
    if (result == DD_OK) return false;
    std::fprintf(out, "failed\t%s\t%08lX\n", step, Hex(static_cast<DWORD>(result)));
    return true;
}

ComPtr<IDirectDraw7> CreateDirectDraw(FILE* out) {
    ComPtr<IDirectDraw7> directDraw;
    if (Failed(out, "DirectDrawCreateEx",
               DirectDrawCreateEx(nullptr, directDraw.AsVoid(), IID_IDirectDraw7, nullptr)) ||
        Failed(out, "SetCooperativeLevel", directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL)))
        return nullptr;
    return directDraw;
}

HRESULT CALLBACK PrintD3DDevice(LPSTR description, LPSTR name, LPD3DDEVICEDESC7, LPVOID out) {
    std::fprintf(static_cast<FILE*>(out), "d3ddevice\t%s\t%s\n", description, name);
    return D3DENUMRET_OK;
}

void PrintDisplay(FILE* out) {
    ComPtr<IDirectDraw7> directDraw = CreateDirectDraw(out);
    if (!directDraw) return;
    DDSURFACEDESC2 mode = {};
    mode.dwSize = sizeof mode;
    if (!Failed(out, "GetDisplayMode", directDraw->GetDisplayMode(&mode)))
        std::fprintf(out, "desktop\t%lu\n", Hex(mode.ddpfPixelFormat.dwRGBBitCount));
    directDraw->EnumDisplayModes(0, nullptr, out, PrintMode);

    DDDEVICEIDENTIFIER2 id = {};
    if (!Failed(out, "GetDeviceIdentifier",
                directDraw->GetDeviceIdentifier(&id, DDGDI_GETHOSTIDENTIFIER)))
        std::fprintf(out, "identifier\t%s\t%s\t%08lX\t%08lX\t%08lX\t%08lX\t%08lX\t%08lX\n",
                     id.szDescription, id.szDriver, Hex(id.dwVendorId), Hex(id.dwDeviceId),
                     Hex(id.dwSubSysId), Hex(id.dwRevision), Hex(id.liDriverVersion.HighPart),
                     Hex(id.liDriverVersion.LowPart));

    ComPtr<IDirect3D7> direct3d;
    if (!Failed(out, "QueryInterface",
                directDraw->QueryInterface(IID_IDirect3D7, direct3d.AsVoid())))
        direct3d->EnumDevices(PrintD3DDevice, out);
}

DDPIXELFORMAT RenderTargetFormat(DWORD depth) {
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = depth;
    if (depth == 16) {
        format.dwRBitMask = 0xF800;
        format.dwGBitMask = 0x07E0;
        format.dwBBitMask = 0x001F;
    } else {
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0x00FF00;
        format.dwBBitMask = 0x0000FF;
    }
    return format;
}

// One DirectDraw object per depth: it carries at most one Direct3D device at a time.
void PrintDevice(FILE* out, DWORD depth) {
    std::fprintf(out, "depth\t%lu\n", Hex(depth));
    ComPtr<IDirectDraw7> directDraw = CreateDirectDraw(out);
    if (!directDraw) return;

    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 640;
    desc.dwHeight = 480;
    desc.ddpfPixelFormat = RenderTargetFormat(depth);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    ComPtr<IDirectDrawSurface7> target;
    if (Failed(out, "CreateSurface", directDraw->CreateSurface(&desc, &target, nullptr))) return;

    ComPtr<IDirect3D7> direct3d;
    if (Failed(out, "QueryInterface",
               directDraw->QueryInterface(IID_IDirect3D7, direct3d.AsVoid())))
        return;
    ComPtr<IDirect3DDevice7> device;
    if (direct3d->CreateDevice(IID_IDirect3DTnLHalDevice, target.Get(), &device) != D3D_OK &&
        Failed(out, "CreateDevice",
               direct3d->CreateDevice(IID_IDirect3DHALDevice, target.Get(), &device)))
        return;

    D3DDEVICEDESC7 caps = {};
    if (Failed(out, "GetCaps", device->GetCaps(&caps))) return;
    const GUID& g = caps.deviceGUID;
    std::fprintf(out, "device\t%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X\n", Hex(g.Data1),
                 g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                 g.Data4[5], g.Data4[6], g.Data4[7]);

    FormatSink textures = {out, "texture"};
    device->EnumTextureFormats(PrintFormat, &textures);
    FormatSink depthBuffers = {out, "zbuffer"};
    direct3d->EnumZBufferFormats(caps.deviceGUID, PrintFormat, &depthBuffers);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: device_formats OUT\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 2;
    std::setvbuf(out, nullptr, _IONBF, 0);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version))
        std::fprintf(out, "windows\t%lu\t%lu\t%lu\n", Hex(version.dwMajorVersion),
                     Hex(version.dwMinorVersion), Hex(version.dwBuildNumber));
    PrintDisplay(out);
    for (DWORD depth : {16, 24, 32}) PrintDevice(out, depth);
    std::fprintf(out, "end\n");
    std::fclose(out);
    return 0;
}
