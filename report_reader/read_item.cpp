// One item of a depth section's list: the format's name, bit count, mask lines, FourCC and
// flag words, the 32-character mask picture and the successful probes.
#include <array>
#include <string>

#include "document/format_names.h"
#include "report_reader/parts.h"

namespace report_reader {

namespace {

// A name of the document's table, or the name of a value it does not hold.
bool IsFormatName(std::string_view name) {
    return name == document::kUnnamedFormat || document::FindFormat(name) != nullptr;
}

// No probe is made for an unknown format, and every probe of a depth format fails.
bool NeverProbed(const std::string& name) {
    const document::FormatName* format = document::FindFormat(name);
    return format && (format->value == 0 || format->value >= document::kFirstDepthFormat);
}

const char* const kFlagWords[] = {"AlphaPreMult", "RGBtoYUV", "compressed"};
constexpr std::string_view kPictureStart = "<br>\r\n<span class=mask>";

void MaskLineOf(Cursor& in, const char* letter, const char* what, Item* item) {
    item->masks.push_back({letter, in.Hex8(what)});
    in.Expect("\r\n", "the end of the mask line");
}

// The flag words and the picture's start can follow a FourCC cut short at offset.
bool TailFollows(const Cursor& in, size_t offset) {
    for (const char* word : kFlagWords) {
        if (in.PeekAt(offset, std::string(" ") + word)) return true;
    }
    return in.PeekAt(offset, kPictureStart);
}

void ReadFourCC(Cursor& in, Item* item) {
    const size_t start = in.Pos();
    // Whole: four bytes, a blank and a line end. A zero byte ends the line's text early: the
    // bytes before it stand alone, and the flag words or the line break follow directly.
    const std::string_view whole = in.BytesAt(start, 7);
    if (whole.size() == 7 && whole.substr(4) == " \r\n" &&
        whole.substr(0, 4).find('\0') == std::string_view::npos) {
        item->fourCC = std::string(whole.substr(0, 4));
        in.Skip(7);
        return;
    }
    for (size_t k = 0; k < 4; ++k) {
        const std::string_view cut = in.BytesAt(start, k);
        if (cut.size() < k || cut.find('\0') != std::string_view::npos) break;
        if (TailFollows(in, start + k)) {
            item->fourCC = std::string(cut);
            in.Skip(k);
            return;
        }
    }
    in.Fail(start,
            "a FourCC: four bytes and \" \\r\\n\", or fewer bytes and a flag word or "
            "the line break");
}

// The picture that the mask lines paint, in their order, each over "*".
std::string PaintedPicture(const Item& item) {
    std::string picture(32, '*');
    for (const MaskLine& line : item.masks) {
        const char letter = line.letter == "du" ? 'u' : line.letter == "dv" ? 'v' : line.letter[0];
        for (int i = 0; i < 32; ++i) {
            if (line.mask & (uint32_t{1} << (31 - i))) picture[static_cast<size_t>(i)] = letter;
        }
    }
    return picture;
}

void ReadMaskLines(Cursor& in, Item* item) {
    if (in.Accept("R:")) {
        item->masks.push_back({"R", in.Hex8("the red mask")});
        in.Expect(" G:", "the green mask");
        item->masks.push_back({"G", in.Hex8("the green mask")});
        in.Expect(" B:", "the blue mask");
        item->masks.push_back({"B", in.Hex8("the blue mask")});
        in.Expect("\r\n", "the end of the RGB line");
    }
    if (in.Accept("A:")) MaskLineOf(in, "A", "the alpha mask", item);
    // Bump luminance, then luminance: both print "L:".
    if (in.Accept("L:")) MaskLineOf(in, "L", "the luminance mask", item);
    if (in.Accept("L:")) MaskLineOf(in, "L", "the luminance mask", item);
    if (in.Accept("du:")) {
        MaskLineOf(in, "du", "the du mask", item);
        in.Expect("dv:", "the dv line");
        MaskLineOf(in, "dv", "the dv mask", item);
    }
    if (in.Accept("Z:")) {
        item->zBitDepth = static_cast<int32_t>(in.Decimal("the depth", INT32_MIN, INT32_MAX));
        in.Expect(" bpp\r\n", "the end of the depth line");
        MaskLineOf(in, "Z", "the depth mask", item);
    }
    // The z-pixels mask: eight digits alone on their line.
    if (in.PeekHex8()) MaskLineOf(in, "Z", "the z-pixels mask", item);
    if (in.Accept("S:")) MaskLineOf(in, "S", "the stencil mask", item);
    if (in.Accept("FourCC:")) ReadFourCC(in, item);
    for (const char* word : kFlagWords) {
        if (in.Accept(std::string(" ") + word)) item->flagWords.push_back(word);
    }
}

}  // namespace

void ReadItem(Cursor& in, Item* item) {
    item->line = in.Line();
    in.Expect("<li>", "an item");
    const size_t nameStart = in.Pos();
    const std::string_view name = in.TextBefore("<ul><li>", 24, "a surface-format name");
    if (!IsFormatName(name)) {
        in.Fail(nameStart, "a surface-format name", Quote(name));
    }
    item->name = std::string(name);
    in.Expect("<ul><li>", "the start of the item's details");
    item->bitCount = static_cast<int32_t>(in.Decimal("the bit count", INT32_MIN, INT32_MAX));
    in.Expect(" bpp\r\n", "the end of the bit-count line");
    ReadMaskLines(in, item);
    in.Expect(kPictureStart, "the mask picture");
    const size_t pictureStart = in.Pos();
    item->picture = std::string(in.BytesAt(pictureStart, 32));
    if (item->picture.size() < 32) in.Fail(pictureStart, "the mask picture of 32 characters");
    const std::string painted = PaintedPicture(*item);
    if (item->picture != painted) {
        in.Fail(pictureStart, "the mask picture " + Quote(painted) + " that the masks paint",
                Quote(item->picture));
    }
    in.Skip(32);
    in.Expect("</span>\r\n", "the end of the mask picture");
    size_t next = 0;  // the first test colour still to come
    while (in.Peek("<br>0x")) {
        const size_t lineStart = in.Pos();
        if (NeverProbed(item->name)) {
            in.Fail(lineStart, "the end of the item (no probe is made for " + item->name + ")");
        }
        in.Skip(4);
        size_t k = next;
        while (k < kTestColours.size() && !in.Accept(TestColourName(kTestColours[k]))) ++k;
        if (k == kTestColours.size()) {
            in.Fail(lineStart, "a probe line for a test colour after those already given");
        }
        in.Expect(" => ", "the probe arrow");
        item->probes.push_back({kTestColours[k], in.Hex8("the converted value")});
        in.Expect("\r\n", "the end of the probe line");
        next = k + 1;
    }
    in.Expect("</li></ul></li>\r\n", "the end of the item");
}

}  // namespace report_reader
