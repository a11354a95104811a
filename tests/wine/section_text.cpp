#include "tests/wine/section_text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Flag bits of DDPIXELFORMAT::dwFlags, as DirectX defines them.
constexpr uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kCompressed = 0x80, kRgbToYuv = 0x100,
                   kZBuffer = 0x400, kZPixels = 0x2000, kStencil = 0x4000, kAlphaPremult = 0x8000,
                   kLuminance = 0x20000, kBumpLuminance = 0x40000, kBumpDuDv = 0x80000, kRgb = 0x40;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[1200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The bytes between from and the next `end` (which is skipped too); false when absent.
bool Take(const std::string& s, size_t* from, const char* end, std::string* out) {
    size_t at = s.find(end, *from);
    if (at == std::string::npos) return false;
    *out = s.substr(*from, at - *from);
    *from = at + std::string(end).size();
    return true;
}

void Paint(std::string* picture, uint32_t mask, char letter) {
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << (31 - i))) (*picture)[i] = letter;
}

}  // namespace

SectionText FindSection(const std::string& document, int depth) {
    SectionText section;
    // The D3D method comes first, so the first such heading is the depth section's.
    std::string heading = Format("<h3>640x480 %dbpp</h3>\r\n", depth);
    size_t at = document.find(heading);
    if (at == std::string::npos) return section;
    at += heading.size();
    if (!Take(document, &at, "<ul>\r\n", &section.head)) return section;
    while (document.compare(at, 4, "<li>") == 0) {
        at += 4;
        SectionItem item;
        if (!Take(document, &at, "<ul><li>", &item.name) ||
            !Take(document, &at, "<br>\r\n<span class=mask>", &item.rows) ||
            !Take(document, &at, "</span>\r\n", &item.picture) ||
            !Take(document, &at, "</li></ul></li>\r\n", &item.probes))
            return section;
        section.items.push_back(item);
    }
    section.found = true;
    return section;
}

std::string DeviceName(const std::string& guid) {
    static const struct {
        const char* guid;
        const char* name;
    } devices[] = {
        {"F2086B20-259F-11CF-A31A-00AA00B93356", "Ramp"},
        {"A4665C60-2673-11CF-A31A-00AA00B93356", "RGB"},
        {"50936643-13E9-11D1-89AA-00A0C9054129", "Ref"},
        {"8767DF22-BACC-11D1-8969-00A0C90629A8", "Null"},
        {"84E63DE0-46AA-11CF-816F-0000C020156E", "HAL"},
        {"F5049E78-4861-11D2-A407-00A0C90629A8", "TnL HAL"},
    };
    for (const auto& device : devices)
        if (guid == device.guid) return device.name;
    return "unknown";
}

std::string ExpectedHead(const std::string& guid, const HostIdentifier& id) {
    std::string name = DeviceName(guid);
    std::string head = "device: " + name + "<br>\r\n";
    if (name != "HAL" && name != "TnL HAL" && name != "unknown") return head;
    return head + "description: " + id.description + "<br>\r\n" + "driver: " + id.driver +
           "<br>\r\n" +
           Format(
               "VendorID: %08X<br>\r\nDeviceID: %08X<br>\r\nSubSysID: %08X<br>\r\n"
               "Revision: %08X<br>\r\nversion: %u.%u.%u.%u<br>\r\n",
               id.vendorId, id.deviceId, id.subSysId, id.revision, id.versionHigh >> 16,
               id.versionHigh & 0xFFFF, id.versionLow >> 16, id.versionLow & 0xFFFF);
}

std::string ExpectedRows(const RawFormat& f) {
    const uint32_t* m = f.masks;
    std::string rows = Format("%d bpp\r\n", static_cast<int>(f.bitCount));
    if (f.flags & kRgb) rows += Format("R:%08X G:%08X B:%08X\r\n", m[0], m[1], m[2]);
    if (f.flags & kAlphaPixels) rows += Format("A:%08X\r\n", m[3]);
    if (f.flags & kBumpLuminance) rows += Format("L:%08X\r\n", m[2]);
    if (f.flags & kLuminance) rows += Format("L:%08X\r\n", m[0]);
    if (f.flags & kBumpDuDv) rows += Format("du:%08X\r\ndv:%08X\r\n", m[0], m[1]);
    if (f.flags & kZBuffer)
        rows += Format("Z:%d bpp\r\n%08X\r\n", static_cast<int>(f.bitCount), m[1]);
    if (f.flags & kZPixels) rows += Format("%08X\r\n", m[3]);
    if (f.flags & kStencil) rows += Format("S:%08X\r\n", m[2]);
    if (f.flags & kFourCC) {
        // The line is formatted text, so it ends at a zero byte of the code.
        std::string line = "FourCC:";
        for (int i = 0; i < 4; ++i) line += static_cast<char>(f.fourCC >> (8 * i));
        line += " \r\n";
        rows += line.substr(0, line.find('\0'));
    }
    if (f.flags & kAlphaPremult) rows += " AlphaPreMult";
    if (f.flags & kRgbToYuv) rows += " RGBtoYUV";
    if (f.flags & kCompressed) rows += " compressed";
    return rows;
}

std::string ExpectedPicture(const RawFormat& f) {
    const uint32_t* m = f.masks;
    std::string picture(32, '*');
    if (f.flags & kRgb) {
        Paint(&picture, m[0], 'R');
        Paint(&picture, m[1], 'G');
        Paint(&picture, m[2], 'B');
    }
    if (f.flags & kAlphaPixels) Paint(&picture, m[3], 'A');
    if (f.flags & kBumpLuminance) Paint(&picture, m[2], 'L');
    if (f.flags & kLuminance) Paint(&picture, m[0], 'L');
    if (f.flags & kBumpDuDv) {
        Paint(&picture, m[0], 'u');
        Paint(&picture, m[1], 'v');
    }
    if (f.flags & kZBuffer) Paint(&picture, m[1], 'Z');
    if (f.flags & kZPixels) Paint(&picture, m[3], 'Z');
    if (f.flags & kStencil) Paint(&picture, m[2], 'S');
    return picture;
}
