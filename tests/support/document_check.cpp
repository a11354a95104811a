/*
 * Walks a result document from the first byte to the last with a cursor, comparing it with the
 * fixed text of the report and collecting names, counts and failure marks into a summary.
 * CheckDocument drives the walk and hands one Reader by reference through the section, item and
 * listing checks, so each starts where the previous one stopped. The Reader keeps the first fault,
 * after which its reading calls fail without moving; callers can therefore run in sequence and the
 * error is looked at once, at the end. Flag rows get a second Reader over the item body, whose
 * fault is passed to the outer one.
 */
#include "tests/support/document_check.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "enumformats_version.h"

namespace {

// The names an item of a depth section may carry; the question mark is accepted as a name too.
// Listing entries are not held to this table.
const char* const kSurfaceFormatNames[] = {
    "D3DX_SF_UNKNOWN",  "D3DX_SF_R8G8B8",   "D3DX_SF_A8R8G8B8", "D3DX_SF_X8R8G8B8",
    "D3DX_SF_R5G6B5",   "D3DX_SF_R5G5B5",   "D3DX_SF_PALETTE4", "D3DX_SF_PALETTE8",
    "D3DX_SF_A1R5G5B5", "D3DX_SF_X4R4G4B4", "D3DX_SF_A4R4G4B4", "D3DX_SF_L8",
    "D3DX_SF_A8L8",     "D3DX_SF_U8V8",     "D3DX_SF_U5V5L6",   "D3DX_SF_U8V8L8",
    "D3DX_SF_UYVY",     "D3DX_SF_YUY2",     "D3DX_SF_DXT1",     "D3DX_SF_DXT3",
    "D3DX_SF_DXT5",     "D3DX_SF_R3G3B2",   "D3DX_SF_A8",       "D3DX_SF_TEXTUREMAX",
    "D3DX_SF_Z16S0",    "D3DX_SF_Z32S0",    "D3DX_SF_Z15S1",    "D3DX_SF_Z24S8",
    "D3DX_SF_S1Z15",    "D3DX_SF_S8Z24",    "D3DX_SF_DEPTHMAX", "?",
};

// Names whose items carry no probe lines: no probe is made for them.
bool NeverProbed(const std::string& name) {
    // rfind with position 0 matches only at the start, so it is a prefix test. The S prefix covers
    // S1Z15 and S8Z24, the Z prefix Z16S0 and its like.
    return name == "D3DX_SF_UNKNOWN" || name.rfind("D3DX_SF_Z", 0) == 0 ||
           name.rfind("D3DX_SF_S", 0) == 0 || name == "D3DX_SF_DEPTHMAX";
}

// The order matters: CheckItem accepts probe lines only in this sequence, and the digits must
// match in lower case.
const char* const kProbeValues[] = {"0xffffffff", "0x80808080", "0x7f7f7f7f", "0x00000000"};

// Listings must come in this order within each mode; three modes of six classes give 18 listings.
const char* const kClassCaptions[] = {"D3DX_SC_DEPTHBUFFER",  "D3DX_SC_STENCILBUFFER",
                                      "D3DX_SC_COLORTEXTURE", "D3DX_SC_BUMPMAP",
                                      "D3DX_SC_LUMINANCEMAP", "D3DX_SC_COLORRENDERTGT"};

// Compared byte for byte, CR LF included. The version is this build's, so a document of another
// version is refused at the prolog unless its version is replaced first.
std::string Prolog() {
    return std::string(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
               "<html lang=\"ja\">\r\n"
               "<head>\r\n"
               " <meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">\r\n"
               " <title>Surface Format Enumeration on DirectX 7.0</title>\r\n"
               " <link rel=\"stylesheet\" type=\"text/css\" href=\"enumeration.css\">\r\n"
               "</head>\r\n"
               "\r\n"
               "<body>\r\n"
               "<h1>Surface Format Enumeration on DirectX 7.0</h1>\r\n"
               "<div class=copyright align=right>enumformats ") +
           ENUMFORMATS_VERSION + "</div>\r\n";
}

// A cursor over the document; every Expect/Take records the first fault.
class Reader {
  public:
    // Only a reference is kept, so the string must outlive the Reader; a temporary must not be
    // passed.
    explicit Reader(const std::string& bytes) : s_(bytes) {}

    // The empty string stands for no fault, so Fail must store a non-empty text, which its offset
    // part ensures.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t pos() const { return pos_; }
    bool AtEnd() const { return pos_ == s_.size(); }

    // The cursor never passes the end, so compare cannot throw; near the end it sees a shorter
    // remainder and reports a difference. Unlike the calls below, this ignores an earlier fault,
    // so callers test ok() as well.
    bool Peek(const char* text) const { return s_.compare(pos_, std::strlen(text), text) == 0; }
    // For optional parts: text that is not there is no fault and leaves the cursor in place.
    bool Accept(const char* text) {
        if (!ok() || !Peek(text)) return false;
        pos_ += std::strlen(text);
        return true;
    }
    // After an earlier fault Accept returns false and Fail does nothing, so the first message is
    // kept.
    bool Expect(const char* text, const char* what) {
        if (Accept(text)) return true;
        Fail(std::string("expected ") + what);
        return false;
    }
    // For text built at run time; its length comes from the string, not from a search for a zero
    // byte.
    bool ExpectBytes(const std::string& text, const char* what) {
        if (!ok()) return false;
        if (s_.compare(pos_, text.size(), text) == 0) {
            pos_ += text.size();
            return true;
        }
        Fail(std::string("expected ") + what);
        return false;
    }
    // The bytes up to (not including) the next occurrence of end, which is consumed too.
    bool TakeUntil(const char* end, std::string* out, const char* what) {
        if (!ok()) return false;
        // When the end mark is not found, the cursor and the output both stay as they were.
        size_t at = s_.find(end, pos_);
        if (at == std::string::npos) {
            Fail(std::string("unterminated ") + what);
            return false;
        }
        *out = s_.substr(pos_, at - pos_);
        pos_ = at + std::strlen(end);
        return true;
    }
    // Upper-case hexadecimal digits, exactly eight.
    bool ExpectHex8(const char* what) {
        if (!ok()) return false;
        for (int i = 0; i < 8; ++i) {
            // Past the end a zero byte stands in, which is no hex digit, so a cut document fails
            // here and is not read out of bounds.
            char c = pos_ + i < s_.size() ? s_[pos_ + i] : '\0';
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
                Fail(std::string("expected eight hex digits for ") + what);
                return false;
            }
        }
        // The cursor moves only once all eight digits have passed, so a fault is reported at the
        // start of the number.
        pos_ += 8;
        return true;
    }
    // A signed decimal number as printf's %d writes it.
    bool ExpectDecimal(long long* value, const char* what) {
        if (!ok()) return false;
        size_t p = pos_;
        bool negative = p < s_.size() && s_[p] == '-';
        if (negative) ++p;
        size_t digits = p;
        long long v = 0;
        // Stopping after 11 digits keeps the value far inside long long. Further digits stay
        // unread and make the caller's next Expect fail.
        while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9' && p - digits < 11) {
            v = v * 10 + (s_[p] - '0');
            ++p;
        }
        // A lone 0 is accepted, while 007 is refused because printf would not pad it.
        bool leadingZero = p - digits > 1 && s_[digits] == '0';
        if (p == digits || leadingZero) {
            Fail(std::string("expected a decimal number for ") + what);
            return false;
        }
        *value = negative ? -v : v;
        pos_ = p;
        return true;
    }
    void Fail(const std::string& what) {
        // Only the first fault is kept; later ones are mostly its consequences.
        if (!ok()) return;
        char at[64];
        std::snprintf(at, sizeof at, " at offset %zu: \"", pos_);
        // Up to 40 bytes from the cursor are quoted, with line-end bytes shown as bars so that the
        // message stays on one line.
        std::string context = s_.substr(pos_, 40);
        for (char& c : context)
            if (c == '\r' || c == '\n') c = '|';
        error_ = what + at + context + "\"";
    }

  private:
    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;
};

// "version: a.b.c.d<br>\r\n", each part 0..65535.
void CheckVersionLine(Reader& r) {
    r.Expect("version: ", "the version line");
    for (int part = 0; part < 4 && r.ok(); ++part) {
        long long v = 0;
        // ExpectDecimal accepts a minus sign, hence the lower bound.
        if (r.ExpectDecimal(&v, "a version part") && (v < 0 || v > 65535))
            r.Fail("version part out of range");
        if (part < 3) r.Expect(".", "a version dot");
    }
    r.Expect("<br>\r\n", "the end of the version line");
}

void CheckIdentifier(Reader& r) {
    std::string text;
    // The texts are free and are not kept; only their line ends and the labels around them are
    // checked. A text ends at the first br tag followed by CR LF.
    r.TakeUntil("<br>\r\n", &text, "description line");
    r.Expect("driver: ", "the driver line");
    r.TakeUntil("<br>\r\n", &text, "driver line");
    for (const char* label : {"VendorID: ", "DeviceID: ", "SubSysID: ", "Revision: "}) {
        r.Expect(label, label);
        r.ExpectHex8(label);
        r.Expect("<br>\r\n", "a line end after an identifier number");
    }
    CheckVersionLine(r);
}

// The flag rows of one item, which must come in table order.
void CheckFlagRows(Reader& r, const std::string& body) {
    // Offsets in this Reader's messages count from the start of the item body, not of the
    // document.
    Reader b(body);
    long long bits = 0;
    b.ExpectDecimal(&bits, "the bit count");
    b.Expect(" bpp\r\n", "the bit-count line");
    // R, G and B share a line, so once R is there the other two are required.
    if (b.Accept("R:")) {
        b.ExpectHex8("R");
        b.Expect(" G:", "G");
        b.ExpectHex8("G");
        b.Expect(" B:", "B");
        b.ExpectHex8("B");
        b.Expect("\r\n", "the RGB line end");
    }
    // Each label is tried once in turn, so at most one A line and then at most two L lines pass;
    // none of them is required.
    for (const char* label : {"A:", "L:", "L:"}) {
        if (b.Accept(label)) {
            b.ExpectHex8(label);
            b.Expect("\r\n", "a mask line end");
        }
    }
    if (b.Accept("du:")) {
        b.ExpectHex8("du");
        b.Expect("\r\ndv:", "the dv line");
        b.ExpectHex8("dv");
        b.Expect("\r\n", "the dv line end");
    }
    if (b.Accept("Z:")) {
        long long z = 0;
        b.ExpectDecimal(&z, "the depth");
        b.Expect(" bpp\r\n", "the depth line");
        b.ExpectHex8("the depth mask");
        b.Expect("\r\n", "the depth mask line end");
    }
    // The ZPIXELS mask line: eight hex digits alone on a line.
    if (b.ok() && !b.Peek("S:") && !b.Peek("FourCC:") && !b.Peek(" ") && !b.AtEnd()) {
        // Reached when something is left that is neither a stencil line, a FourCC line nor a flag
        // word, so it can only be a bare mask.
        b.ExpectHex8("the z-pixels mask");
        b.Expect("\r\n", "the z-pixels line end");
    }
    if (b.Accept("S:")) {
        b.ExpectHex8("S");
        b.Expect("\r\n", "the stencil line end");
    }
    // After a fault the rest is made empty, so the steps below have nothing to look at.
    std::string rest = body.substr(b.ok() ? b.pos() : body.size());
    // What follows is the FourCC line (possibly cut at a zero byte) and the flag words.
    const char* const words[] = {" compressed", " RGBtoYUV", " AlphaPreMult"};
    // The words are cut from the end, so they are listed in reverse of their written order. From
    // "FourCC:YV AlphaPreMult RGBtoYUV" the second pass removes RGBtoYUV and the third
    // AlphaPreMult, leaving "FourCC:YV".
    for (const char* word : words) {
        size_t n = std::strlen(word);
        if (rest.size() >= n && rest.compare(rest.size() - n, n, word) == 0)
            rest.resize(rest.size() - n);
    }
    if (b.ok() && !rest.empty()) {
        if (rest.compare(0, 7, "FourCC:") != 0) {
            b.Fail("unexpected text in the flag rows");
        } else {
            std::string code = rest.substr(7);
            // An uncut line has seven bytes after the label: four of code, a blank, CR and LF. A
            // code cut at a zero byte lost its line end as well, so at most three bytes remain.
            bool whole = code.size() == 7 && code.compare(4, 3, " \r\n") == 0;
            if (!whole && code.size() > 3) b.Fail("malformed FourCC line");
            if (code.find('\0') != std::string::npos) b.Fail("NUL in the FourCC line");
        }
    }
    // The outer cursor is already past the body, so the message carries two offsets: the inner one
    // within the body and the outer one after it.
    if (!b.ok()) r.Fail("item flag rows: " + b.error());
}

void CheckItem(Reader& r, std::vector<std::string>* names) {
    std::string name, body, picture;
    r.Expect("<li>", "an item");
    r.TakeUntil("<ul><li>", &name, "item name");
    static const std::set<std::string> known(std::begin(kSurfaceFormatNames),
                                             std::end(kSurfaceFormatNames));
    if (r.ok() && known.count(name) == 0) r.Fail("unknown format name \"" + name + "\"");
    r.TakeUntil("<br>\r\n<span class=mask>", &body, "item body");
    if (r.ok()) CheckFlagRows(r, body);
    r.TakeUntil("</span>\r\n", &picture, "mask picture");
    // One character per bit of a 32-bit pixel. Length and letters are checked, but not whether
    // they agree with the masks.
    if (r.ok() &&
        (picture.size() != 32 || picture.find_first_not_of("*RGBALuvZS") != std::string::npos))
        r.Fail("malformed mask picture \"" + picture + "\"");
    // The index only moves forward, so probes may be missing but not repeated or swapped. After
    // ffffffff it is 1; a 7f7f7f7f line then skips 80808080 and leaves it at 3, so a later
    // 80808080 line is refused.
    int next = 0;
    while (r.ok() && r.Accept("<br>")) {
        bool matched = false;
        for (; next < 4 && !matched; ++next) matched = r.Accept(kProbeValues[next]);
        if (!matched) r.Fail("probe line out of order");
        if (NeverProbed(name)) r.Fail("probe line for a format that is never probed");
        r.Expect(" => ", "a probe arrow");
        r.ExpectHex8("a probe value");
        r.Expect("\r\n", "a probe line end");
    }
    r.Expect("</li></ul></li>\r\n", "the end of an item");
    // The name is recorded only when the whole item has passed.
    if (r.ok()) names->push_back(name);
}

void CheckSection(Reader& r, int depth, DocumentSummary::Section* section) {
    section->depth = depth;
    char heading[64];
    std::snprintf(heading, sizeof heading, "<h3>640x480 %dbpp</h3>\r\n", depth);
    r.Expect(heading, "a depth-section heading");
    // Without a context nothing else is written for this depth, neither device line nor list, so
    // the section ends here.
    if (r.Accept("<div>D3DXCreateContextEx failed.</div>\r\n")) {
        section->contextFailed = true;
        return;
    }
    static const char* const devices[] = {"Ramp", "RGB",     "Ref",    "Null",
                                          "HAL",  "TnL HAL", "unknown"};
    if (r.Accept("device: ")) {
        for (const char* device : devices) {
            // The whole line is compared, line end included, so the order of the names in the
            // table does not matter.
            std::string line = std::string(device) + "<br>\r\n";
            if (r.Accept(line.c_str())) {
                section->deviceLine = device;
                break;
            }
        }
        if (section->deviceLine.empty()) r.Fail("unknown device line");
        // Only these devices may be followed by an identifier block, and even for them it is
        // optional.
        bool hardware = section->deviceLine == "HAL" || section->deviceLine == "TnL HAL" ||
                        section->deviceLine == "unknown";
        if (r.Accept("description: ")) {
            if (!hardware) r.Fail("identifier block after a software device");
            section->hasIdentifier = true;
            CheckIdentifier(r);
        }
    }
    r.Expect("<ul>\r\n", "the list of a depth section");
    while (r.ok() && r.Peek("<li>")) CheckItem(r, &section->itemNames);
    // The failure line comes after the items, so a section can hold items and still be marked as
    // failed.
    if (r.Accept("<div>GetCaps failed.</div>\r\n")) section->getCapsFailed = true;
    r.Expect("</ul>\r\n", "the end of a depth section's list");
}

void CheckListing(Reader& r, int bpp, const char* caption, DocumentSummary::Listing* listing) {
    listing->bpp = bpp;
    listing->caption = caption;
    std::string head = std::string("<h3>\r\n") + caption + " : number of formats: ";
    r.ExpectBytes(head, "a listing heading");
    long long count = 0;
    r.ExpectDecimal(&count, "the format count");
    listing->count = static_cast<int>(count);
    r.Expect("</h3>\r\n<ul>", "the end of a listing heading");
    while (r.ok() && r.Accept("<li>")) {
        std::string item;
        r.TakeUntil("</li>\r\n", &item, "listing item");
        // If an entry lacks its closing tag, TakeUntil runs on to the next one and takes markup
        // along; the tag bracket gives this away.
        if (r.ok() && item.find('<') != std::string::npos) r.Fail("markup inside a listing item");
        listing->items.push_back(item);
    }
    r.Expect("</ul>\r\n", "the end of a listing");
    // A negative count lists nothing, so a heading of -5 needs zero entries.
    long long expected = count > 0 ? count : 0;
    if (r.ok() && static_cast<long long>(listing->items.size()) != expected)
        r.Fail("listing item count differs from its heading");
}

}  // namespace

std::string CheckDocument(const std::string& bytes, DocumentSummary* summary) {
    DocumentSummary local;
    // Without a summary from the caller the results go to a local one, so the checks can write to
    // it unconditionally.
    DocumentSummary& out = summary ? *summary : local;
    // Results of an earlier call are cleared, since sections and listings are appended.
    out = DocumentSummary();
    Reader r(bytes);
    // Returned before any parsing, so the summary stays empty and the message has no offset.
    if (bytes.find('\0') != std::string::npos) return "the document holds a NUL byte";
    r.ExpectBytes(Prolog(), "the prolog");
    r.Expect("<hr>\r\n<h2>D3D method</h2>\r\n", "the D3D-method heading");
    // A section is added even after a fault, so the summary describes the document only when the
    // returned text is empty.
    for (int depth : {16, 24, 32}) {
        out.sections.emplace_back();
        CheckSection(r, depth, &out.sections.back());
    }
    r.Expect("<hr>\r\n<h2>D3DX method</h2>\r\n", "the D3DX-method heading");
    r.Expect("<div>", "the device description");
    if (r.ok()) {
        // The description is the platform's text; it ends where the 16-bpp heading starts.
        r.TakeUntil("</div>\r\n<h3>640x480 16bpp</h3>\r\n", &out.deviceDescription,
                    "device description");
    }
    for (int bpp : {16, 24, 32}) {
        // The 16 bpp heading was already consumed as the end mark of the description. Using it as
        // the mark lets the description itself contain a closing div tag.
        if (bpp != 16) {
            char heading[64];
            std::snprintf(heading, sizeof heading, "\r\n<h3>640x480 %dbpp</h3>\r\n", bpp);
            r.Expect(heading, "a mode heading");
        }
        for (const char* caption : kClassCaptions) {
            out.listings.emplace_back();
            CheckListing(r, bpp, caption, &out.listings.back());
        }
    }
    r.Expect("<hr></body></html>\r\n", "the epilog");
    if (r.ok() && !r.AtEnd()) r.Fail("bytes after the epilog");
    return r.error();
}

std::string FillVersion(const std::string& fixture, const std::string& version) {
    const std::string placeholder = "@ENUMFORMATS_VERSION@";
    const size_t at = fixture.find(placeholder);
    // The second search starts one byte after the first hit; a further hit makes the place
    // ambiguous and gives an empty result, like no hit at all.
    if (at == std::string::npos || fixture.find(placeholder, at + 1) != std::string::npos)
        return "";
    std::string filled = fixture;
    return filled.replace(at, placeholder.size(), version);
}
