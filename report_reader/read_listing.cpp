// The D3DX method: the device description, then per mode and class the count and the items.
#include <algorithm>
#include <string>

#include "report_reader/parts.h"

namespace report_reader {

namespace {

// The description's field holds 256 bytes with the terminating NUL.
constexpr size_t kDescriptionBytes = 255;
// A result text comes from a buffer of 1024 bytes with its NUL.
constexpr size_t kItemTextBytes = 1023;

}  // namespace

void ReadDescription(Cursor& in, Report* report) {
    in.Expect("<div>", "the D3DX device description");
    // The description may hold any text; it ends where the 16-bpp mode heading begins.
    const std::string text = ReadPlatformText(in, "</div>\r\n<h3>640x480 16bpp</h3>\r\n",
                                              kDescriptionBytes, "the D3DX device description");
    in.Expect("</div>", "the end of the D3DX device description");
    if (text == "D3DXGetDeviceDescription failed.") {
        report->descriptionFailed = true;
    } else {
        report->description = text;
    }
}

void ReadListing(Cursor& in, int bpp, const char* surfaceClass, Listing* listing) {
    listing->bpp = bpp;
    listing->surfaceClass = surfaceClass;
    listing->line = in.Line() + 1;  // the caption starts on the heading's second line
    in.Expect(std::string("<h3>\r\n") + surfaceClass + " : number of formats: ",
              "the listing heading");
    listing->count =
        static_cast<int32_t>(in.Decimal("the number of formats", INT32_MIN, INT32_MAX));
    in.Expect("</h3>\r\n<ul>", "the end of the listing heading");
    // Items are read one by one: a count that the items do not bear out fails at the first
    // missing one, whatever number the heading claims.
    for (int32_t i = 0; i < listing->count; ++i) {
        const std::string what = "item " + std::to_string(i + 1) + " of " +
                                 std::to_string(listing->count) + " of the listing";
        in.Expect("<li>", what.c_str());
        listing->names.push_back(
            ReadPlatformText(in, "</li>\r\n", kItemTextBytes, "a format name or result text"));
        in.Expect("</li>\r\n", "the end of the listing item");
    }
    in.Expect("</ul>\r\n", ("the end of a listing of " +
                            std::to_string(std::max(listing->count, 0)) + " formats")
                               .c_str());
}

}  // namespace report_reader
