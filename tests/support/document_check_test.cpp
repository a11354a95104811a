/*
 * Builds a complete document by hand, checks that it is accepted and summarised correctly, then
 * damages it in one place at a time and expects a refusal. Document assembles the text from the
 * item constants, and Replace makes most of the damaged copies. The texts searched for in the
 * rejection cases must match what Document writes, so changing one means changing the other.
 */
#include "tests/support/document_check.h"

#include <gtest/gtest.h>

#include "enumformats_version.h"

namespace {

// The picture follows from the masks: F800 gives five R, 07E0 six G and 001F five B, with
// asterisks for the upper 16 bits. Only the first and last of the four probes are present, which
// is allowed.
const char kItem[] =
    "<li>D3DX_SF_R5G6B5<ul><li>16 bpp\r\n"
    "R:0000F800 G:000007E0 B:0000001F\r\n"
    "<br>\r\n<span class=mask>****************RRRRRGGGGGGBBBBB</span>\r\n"
    "<br>0xffffffff => 0000FFFF\r\n"
    "<br>0x00000000 => 00000000\r\n"
    "</li></ul></li>\r\n";

// A depth format has no probe lines. The Z mask FFFFFF00 gives 24 letters Z and the S mask
// 000000FF eight letters S.
const char kDepthItem[] =
    "<li>D3DX_SF_Z24S8<ul><li>32 bpp\r\n"
    "Z:32 bpp\r\nFFFFFF00\r\nS:000000FF\r\n"
    "<br>\r\n<span class=mask>ZZZZZZZZZZZZZZZZZZZZZZZZSSSSSSSS</span>\r\n"
    "</li></ul></li>\r\n";

// An uncut FourCC line: the four-byte code, a blank and CR LF, with the flag word after the line
// end.
const char kFourCCItem[] =
    "<li>D3DX_SF_DXT1<ul><li>0 bpp\r\nFourCC:DXT1 \r\n compressed"
    "<br>\r\n<span class=mask>********************************</span>\r\n"
    "</li></ul></li>\r\n";

// A document in the report's shape: the 16-bpp section has a device and items, the others
// failed to get a context; the colour-texture listing at 16 bpp holds two formats.
std::string Document() {
    // The version macro is joined in as a literal, so the document always matches the prolog that
    // CheckDocument builds from the same macro.
    std::string d =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
        "<html lang=\"ja\">\r\n<head>\r\n"
        " <meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">\r\n"
        " <title>Surface Format Enumeration on DirectX 7.0</title>\r\n"
        " <link rel=\"stylesheet\" type=\"text/css\" href=\"enumeration.css\">\r\n"
        "</head>\r\n\r\n<body>\r\n"
        "<h1>Surface Format Enumeration on DirectX 7.0</h1>\r\n"
        "<div class=copyright align=right>enumformats " ENUMFORMATS_VERSION
        "</div>\r\n"
        "<hr>\r\n<h2>D3D method</h2>\r\n"
        "<h3>640x480 16bpp</h3>\r\ndevice: TnL HAL<br>\r\n"
        "description: a <b>&</b> driver<br>\r\ndriver: d.dll<br>\r\n"
        "VendorID: 00001234<br>\r\nDeviceID: 00000000<br>\r\nSubSysID: 00000000<br>\r\n"
        "Revision: FFFFFFFF<br>\r\nversion: 4.5.10.700<br>\r\n<ul>\r\n";
    d += kItem;
    d += kFourCCItem;
    d += kDepthItem;
    d += "</ul>\r\n";
    d += "<h3>640x480 24bpp</h3>\r\n<div>D3DXCreateContextEx failed.</div>\r\n";
    // RGB is a software device, so no identifier block may follow its line. The list is present
    // but holds only the failure line.
    d += "<h3>640x480 32bpp</h3>\r\ndevice: RGB<br>\r\n<ul>\r\n<div>GetCaps failed.</div>\r\n"
         "</ul>\r\n";
    // No line end follows the div here, because each mode heading in the loop below starts with
    // its own CR LF.
    d += "<hr>\r\n<h2>D3DX method</h2>\r\n<div>Some device</div>";
    const char* captions[] = {"D3DX_SC_DEPTHBUFFER",  "D3DX_SC_STENCILBUFFER",
                              "D3DX_SC_COLORTEXTURE", "D3DX_SC_BUMPMAP",
                              "D3DX_SC_LUMINANCEMAP", "D3DX_SC_COLORRENDERTGT"};
    for (int bpp : {16, 24, 32}) {
        d += "\r\n<h3>640x480 " + std::to_string(bpp) + "bpp</h3>\r\n";
        for (const char* caption : captions) {
            // Only this one of the 18 listings has entries, so the count text occurs once and the
            // wrong-count case edits the right heading.
            bool two = bpp == 16 && std::string(caption) == "D3DX_SC_COLORTEXTURE";
            d += std::string("<h3>\r\n") + caption + " : number of formats: " + (two ? "2" : "0") +
                 "</h3>\r\n<ul>";
            if (two) d += "<li>D3DX_SF_R5G6B5</li>\r\n<li>D3DXERR_INVALIDPARAMETER</li>\r\n";
            d += "</ul>\r\n";
        }
    }
    d += "<hr></body></html>\r\n";
    return d;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    // A text that is not found is a failure of the test itself: the document would come back
    // unchanged and the case would check nothing. Only the first occurrence is replaced.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(DocumentCheck, AcceptsAWellFormedDocumentAndSummarisesIt) {
    DocumentSummary summary;
    EXPECT_EQ(CheckDocument(Document(), &summary), "");
    ASSERT_EQ(summary.sections.size(), 3u);
    EXPECT_EQ(summary.sections[0].deviceLine, "TnL HAL");
    EXPECT_TRUE(summary.sections[0].hasIdentifier);
    // The names come in document order, which is the order in which Document appends the items.
    EXPECT_EQ(summary.sections[0].itemNames,
              (std::vector<std::string>{"D3DX_SF_R5G6B5", "D3DX_SF_DXT1", "D3DX_SF_Z24S8"}));
    EXPECT_TRUE(summary.sections[1].contextFailed);
    EXPECT_TRUE(summary.sections[2].getCapsFailed);
    EXPECT_EQ(summary.deviceDescription, "Some device");
    // Three modes of six classes. Index 2 below is the colour-texture listing at 16 bpp.
    ASSERT_EQ(summary.listings.size(), 18u);
    EXPECT_EQ(summary.listings[2].count, 2);
    EXPECT_EQ(summary.listings[2].items[1], "D3DXERR_INVALIDPARAMETER");
}

TEST(DocumentCheck, RejectsBrokenDocuments) {
    const std::string good = Document();
    // Each case breaks one rule of the accepted document. The NUL case passes a length of 8, four
    // letters, the zero byte and three letters, because a plain literal would stop at the zero.
    // The short picture loses one asterisk and so has 31 characters instead of 32.
    struct Case {
        const char* what;
        std::string document;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 5)},
        {"trailing bytes", good + "x"},
        {"NUL byte", Replace(good, "Some device", std::string("Some\0dev", 8))},
        {"wrong count", Replace(good, "number of formats: 2", "number of formats: 3")},
        {"probe out of order",
         Replace(good, "<br>0xffffffff => 0000FFFF\r\n<br>0x00000000 => 00000000\r\n",
                 "<br>0x00000000 => 00000000\r\n<br>0xffffffff => 0000FFFF\r\n")},
        {"probe of a depth format",
         Replace(good, "SSSSSSSS</span>\r\n", "SSSSSSSS</span>\r\n<br>0xffffffff => 00000000\r\n")},
        {"short mask picture", Replace(good, "****************RRRRR", "***************RRRRR")},
        {"lower-case hex", Replace(good, "0000F800", "0000f800")},
        {"identifier after a software device", Replace(good, "device: TnL HAL", "device: RGB")},
        {"missing depth section",
         Replace(good, "<h3>640x480 24bpp</h3>\r\n<div>D3DXCreateContextEx failed.</div>\r\n", "")},
        {"unknown name", Replace(good, "<li>D3DX_SF_R5G6B5<ul>", "<li>D3DX_SF_R5G6B6<ul>")},
        {"flag rows out of order", Replace(good, "Z:32 bpp\r\nFFFFFF00\r\nS:000000FF\r\n",
                                           "S:000000FF\r\nZ:32 bpp\r\nFFFFFF00\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the refusal is checked, not its wording or offset, so the messages can change
        // without touching this test.
        EXPECT_NE(CheckDocument(c.document), "");
    }
}

}  // namespace
