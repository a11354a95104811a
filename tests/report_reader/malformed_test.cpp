// Documents broken in one place each: the reader refuses every one with its one line, naming
// the line of the fault, what belonged there and what stands there.
#include <gtest/gtest.h>

#include <string>

#include "report_reader/report_reader.h"
#include "tests/report_reader/fixtures.h"

using report_reader::ReadReport;
using report_reader::Report;

namespace {

std::string Error(const std::string& doc) {
    Report report;
    std::string error;
    if (ReadReport(doc, "doc.html", &report, &error)) return "(read without error)";
    return error;
}

// The document cut right before `piece`, the nth occurrence (from 1).
std::string CutBefore(const std::string& doc, const std::string& piece, int nth = 1) {
    size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) at = doc.find(piece, at == std::string::npos ? 0 : at + 1);
    EXPECT_NE(at, std::string::npos) << piece;
    return doc.substr(0, at);
}

int LinesOf(const std::string& doc) {
    return static_cast<int>(std::count(doc.begin(), doc.end(), '\n'));
}

TEST(Malformed, EachFaultIsNamedWhereItIs) {
    const std::string rich = RichRun();
    std::string lf = rich;
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    const struct {
        const char* name;
        std::string doc;
        const char* error;
    } cases[] = {
        {"empty", "",
         "doc.html:1: expected the prolog line \"<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 4.0 "
         "Transitional//EN\\\">\\r\\n\", found end of file"},
        {"LF line ends", lf, "doc.html:1: expected CR LF, found LF alone"},
        {"a wrong byte in the frame", Edit(rich, "charset=x-sjis", "charset=x-sjiz"),
         "doc.html:4: expected the prolog line \" <meta http-equiv=\\\"Content-Type\\\" "
         "content=\\\"text/html; charset=x-sjis\\\">\\r\\n\", found \" <meta "
         "http-equiv=\\\"Content-Type\\\" content=\\\"text/html; charset=x-sjiz\\\">\\r\\n\""},
        {"the D3DX heading misspelt", Edit(rich, "<h2>D3DX method", "<h2>D3DX methods"),
         "doc.html:117: expected the D3DX-method heading \"<h2>D3DX method</h2>\\r\\n\", found "
         "\"<h2>D3DX methods</h2>\\r\\n\""},
        {"a UTF-8 driver text", Edit(rich, "fake3d.dll", "f\xC3\xA9.dll"),
         "doc.html:17: expected the driver name in Shift-JIS, found UTF-8 text"},
        {"a lone lead byte in the description", Edit(rich, "Fake <Display>", "Fake \x82<Display>"),
         "doc.html:118: expected the D3DX device description in Shift-JIS, found the lead byte "
         "82 without a trail byte"},
        {"a driver text longer than its field", Edit(rich, "fake3d.dll", std::string(513, 'x')),
         "doc.html:17: expected the driver name of at most 512 bytes ending in "
         "\"<br>\\r\\nVendorID: \", found "
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\""},
        {"an unknown device type", Edit(rich, "device: HAL", "device: HAL2"),
         "doc.html:107: expected a device type (Ramp, RGB, Ref, Null, HAL, TnL HAL or unknown), "
         "found \"HAL2<br>\\r\\n\""},
        {"an unknown format name", Edit(rich, "<li>D3DX_SF_R5G6B5<ul>", "<li>D3DX_SF_R5G6B6<ul>"),
         "doc.html:24: expected a surface-format name, found \"D3DX_SF_R5G6B6\""},
        {"a mask in lower case", Edit(rich, "R:0000F800", "R:0000f800"),
         "doc.html:25: expected the red mask as eight upper-case hexadecimal digits, found "
         "\"0000f800 G:000007E0 B:0000001F\\r\\n\""},
        {"a picture that the masks do not paint",
         Edit(rich, "****************RRRRRGGGGGGBBBBB", "****************RRRRRGGGGGGBBBB*"),
         "doc.html:27: expected the mask picture \"****************RRRRRGGGGGGBBBBB\" that the "
         "masks paint, found \"****************RRRRRGGGGGGBBBB*\""},
        {"probe lines out of order",
         Edit(rich, "<br>0x80808080 => 00008410\r\n<br>0x7f7f7f7f => 00007BEF\r\n",
              "<br>0x7f7f7f7f => 00007BEF\r\n<br>0x80808080 => 00008410\r\n"),
         "doc.html:30: expected a probe line for a test colour after those already given, found "
         "\"<br>0x80808080 => 00008410\\r\\n\""},
        {"a probe for an unknown format",
         Edit(rich,
              "FourCC:YV AlphaPreMult RGBtoYUV<br>\r\n<span "
              "class=mask>********************************</span>\r\n",
              "FourCC:YV AlphaPreMult RGBtoYUV<br>\r\n<span "
              "class=mask>********************************</span>\r\n<br>0x00000000 => "
              "00000000\r\n"),
         "doc.html:76: expected the end of the item (no probe is made for D3DX_SF_UNKNOWN), found "
         "\"<br>0x00000000 => 00000000\\r\\n\""},
        {"a listing with fewer items than its count",
         Edit(rich, "DEPTHBUFFER : number of formats: 2", "DEPTHBUFFER : number of formats: 3"),
         "doc.html:124: expected item 3 of 3 of the listing \"<li>\", found \"</ul>\\r\\n\""},
        {"a listing with more items than its count",
         Edit(rich, "DEPTHBUFFER : number of formats: 2", "DEPTHBUFFER : number of formats: 1"),
         "doc.html:123: expected the end of a listing of 1 formats \"</ul>\\r\\n\", found "
         "\"<li>D3DX_SF_Z24S8</li>\\r\\n\""},
        {"a count beyond 32 bits",
         Edit(rich, "DEPTHBUFFER : number of formats: 2",
              "DEPTHBUFFER : number of formats: 2147483648"),
         "doc.html:121: expected the number of formats as a decimal number from -2147483648 to "
         "2147483647, found \"2147483648</h3>\\r\\n\""},
        {"a huge count with no items",
         Edit(rich, "STENCILBUFFER : number of formats: 0",
              "STENCILBUFFER : number of formats: 2147483647"),
         "doc.html:127: expected item 1 of 2147483647 of the listing \"<li>\", found "
         "\"</ul>\\r\\n\""},
        {"a version part out of range", Edit(rich, "version: 4.12.1.3456", "version: 4.12.1.65536"),
         "doc.html:22: expected a driver version part as a decimal number from 0 to 65535, found "
         "\"65536<br>\\r\\n\""},
        {"bytes after the epilog", rich + "x",
         "doc.html:190: expected the end of file after the epilog, found \"x\" and the end of "
         "file"},
        {"a NUL byte in the frame",
         Edit(rich, "<hr>\r\n<h2>D3D method", std::string("<hr>\r\n\0h2>D3D method", 20)),
         "doc.html:13: expected the D3D-method heading \"<h2>D3D method</h2>\\r\\n\", found "
         "\"\\x00h2>D3D method</h2>\\r\\n\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Error(c.doc), c.error);
    }
}

// Cut at the start of every piece of the document: the fault is the end of file, on the line
// after the last whole one (or on the cut line, shown up to the end).
TEST(Malformed, TruncatedAtEachBoundary) {
    const std::string rich = RichRun();
    const struct {
        const char* piece;
        int nth;
    } cuts[] = {
        {"<div class=copyright", 1},
        {"<hr>\r\n<h2>D3D method", 1},
        {"<h3>640x480 16bpp", 1},
        {"description: ", 1},
        {"<ul>\r\n<li>", 1},
        {"<span class=mask>", 1},
        {"<br>0xffffffff", 1},
        {"</li></ul></li>", 1},
        {"<h3>640x480 24bpp", 1},
        {"<h3>640x480 32bpp", 1},
        {"<div>GetCaps failed.", 1},
        {"</ul>\r\n<hr>", 1},
        {"<hr>\r\n<h2>D3DX method", 1},
        {"<div>Fake", 1},
        {"\r\n<h3>640x480 16bpp", 2},
        {"<h3>\r\nD3DX_SC_STENCILBUFFER", 1},
        {"<li>D3DXERR", 1},
        {"\r\n<h3>640x480 24bpp", 2},
        {"\r\n<h3>640x480 32bpp", 2},
        {"<h3>\r\nD3DX_SC_COLORRENDERTGT", 3},
        {"<hr></body>", 1},
        {"</html>", 1},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.piece);
        const std::string doc = CutBefore(rich, cut.piece, cut.nth);
        const std::string error = Error(doc);
        const std::string line = "doc.html:" + std::to_string(LinesOf(doc) + 1) + ": expected ";
        EXPECT_EQ(error.rfind(line, 0), 0u) << error;
        const auto endsWith = [&error](const std::string& end) {
            return error.size() > end.size() &&
                   error.compare(error.size() - end.size(), end.size(), end) == 0;
        };
        EXPECT_TRUE(endsWith(", found end of file") || endsWith("\" and the end of file")) << error;
    }
}

TEST(Malformed, FilesThatAreNoReport) {
    files::ScopedWorkingDirectory dir;
    files::WriteFile("noise.html", std::string(4096, '\xA5'));
    const struct {
        const char* name;
        std::string path;
        const char* error;
    } cases[] = {
        {"missing", "missing.html",
         "missing.html: expected a report file, found No such file or directory"},
        {"a directory", ".", ".: expected a report file, found a directory"},
        {"a device", "/dev/zero", "/dev/zero: expected a report file, found a device or pipe"},
        {"noise", "noise.html",
         "noise.html:1: expected the prolog line \"<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 4.0 "
         "Transitional//EN\\\">\\r\\n\", found "
         "\"\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5"
         "\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA5\\xA"
         "5"
         "\\xA5\\xA5\\xA5\\xA5\\xA5\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        std::string error;
        EXPECT_FALSE(report_reader::ReadReportFile(c.path, &report, &error));
        EXPECT_EQ(error, c.error);
    }
}

// A file over the size limit is refused where it first goes wrong, or for its size.
TEST(Malformed, OversizedFiles) {
    files::ScopedWorkingDirectory dir;
    const std::string rich = RichRun();
    std::string padded = rich.substr(0, rich.find("<hr></body>"));
    padded += std::string(report_reader::kMaxReportBytes, ' ');
    files::WriteFile("big.html", padded);
    Report report;
    std::string error;
    EXPECT_FALSE(report_reader::ReadReportFile("big.html", &report, &error));
    EXPECT_EQ(error,
              "big.html:189: expected the epilog \"<hr></body></html>\\r\\n\", found \"  "
              "                                      \"");
}

}  // namespace
