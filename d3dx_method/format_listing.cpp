#include "d3dx_method/format_listing.h"

#include <cstring>
#include <iterator>

#include "document/format_names.h"
#include "report/result_text.h"

namespace {

struct SurfaceClass {
    DWORD value;
    const char* caption;
};
const SurfaceClass kSurfaceClasses[] = {
    {D3DX_SC_DEPTHBUFFER, "\r\nD3DX_SC_DEPTHBUFFER"},
    {D3DX_SC_STENCILBUFFER, "\r\nD3DX_SC_STENCILBUFFER"},
    {D3DX_SC_COLORTEXTURE, "\r\nD3DX_SC_COLORTEXTURE"},
    {D3DX_SC_BUMPMAP, "\r\nD3DX_SC_BUMPMAP"},
    {D3DX_SC_LUMINANCEMAP, "\r\nD3DX_SC_LUMINANCEMAP"},
    {D3DX_SC_COLORRENDERTGT, "\r\nD3DX_SC_COLORRENDERTGT"},
};

struct Mode {
    DWORD bpp;
    const char* heading;
};
const Mode kModes[] = {
    {16, "\r\n<h3>640x480 16bpp</h3>\r\n"},
    {24, "\r\n<h3>640x480 24bpp</h3>\r\n"},
    {32, "\r\n<h3>640x480 32bpp</h3>\r\n"},
};

static_assert(1 + std::size(kModes) * (1 + std::size(kSurfaceClasses)) == kFragmentCount,
              "one description, then a heading and six listings per mode");

GrowableText DescribeDevice() {
    D3DX_DEVICEDESC description;
    std::memset(&description, 0, sizeof description);
    GrowableText text;
    if (D3DXGetDeviceDescription(D3DX_DEFAULT, &description) != 0) {
        return text.Assign("<div>D3DXGetDeviceDescription failed.</div>");
    }
    description.driverDesc[sizeof description.driverDesc - 1] = '\0';
    return text.Assign("<div>").Append(description.driverDesc).Append("</div>");
}

}  // namespace

void BuildD3DXFragments(FragmentList& fragments) {
    std::size_t index = 0;
    fragments[index++] = DescribeDevice();
    // One mode record for all listings: only its bpp changes from one mode to the next.
    D3DX_VIDMODE mode = {640, 480, 16, 0};
    for (const Mode& m : kModes) {
        mode.bpp = m.bpp;
        fragments[index++].Assign(m.heading);
        for (const SurfaceClass& c : kSurfaceClasses) {
            fragments[index++] = ListSurfaceFormats(D3DX_DEFAULT, mode, c.caption, c.value);
        }
    }
}

GrowableText ListSurfaceFormats(DWORD deviceIndex, D3DX_VIDMODE& mode, const char* caption,
                                DWORD surfaceClass) {
    // The count is 0 both for an empty class and on any failure.
    const int32_t count =
        static_cast<int32_t>(D3DXGetMaxSurfaceFormats(deviceIndex, &mode, surfaceClass));
    GrowableText text;
    text.Format("<h3>%s : number of formats: %d</h3>\r\n<ul>", caption, static_cast<int>(count));
    for (int32_t index = 0; index < count; ++index) {
        D3DX_SURFACEFORMAT format = D3DX_SF_UNKNOWN;
        const HRESULT result = D3DXGetSurfaceFormat(deviceIndex, &mode, surfaceClass,
                                                    static_cast<DWORD>(index), &format);
        text.Append("<li>");
        if (result == 0) {
            text.Append(document::FormatNameOf(format));
        } else {
            text.Append(GetResultText(result));
        }
        text.Append("</li>\r\n");
    }
    text.Append("</ul>\r\n");
    return text;
}
