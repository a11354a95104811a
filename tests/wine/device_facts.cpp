/*
 * Turns tab-separated text into a DeviceFacts and answers lookups on it. ReadDeviceFacts clears
 * the result, then passes each line through SplitTabs to ReadLine, which chooses by the first
 * field and stops the reading at the first line it refuses. Order matters: a depth line opens a
 * new entry in devices, later device, texture, zbuffer and failed lines fill the newest entry, and
 * nothing may follow the end line. Text cut off before its end line still reads without an error,
 * and only the complete flag shows it.
 */
#include "tests/wine/device_facts.h"

#include <cstdlib>
#include <sstream>

namespace {

// Empty fields are kept, so "a\t" gives "a" and "", and an empty line gives one empty field.
// ReadLine relies on this when it reads f[0] unchecked.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // After the last tab, tab is npos and the length is larger than what is left, so substr
        // takes the rest of the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool ParseNumber(const std::string& text, int base, uint32_t* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, base);
    // The whole text has to be a number: in base 16 "1F" gives 31 and "1F " is refused. Where
    // unsigned long has 64 bits, the range check keeps a larger value from being cut to 32.
    if (*end != '\0' || v > 0xFFFFFFFFul) return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// Reads fields[first..] as numbers of the given base into the outputs, in order.
bool ParseAll(const std::vector<std::string>& fields, size_t first, int base,
              std::initializer_list<uint32_t*> outputs) {
    // A missing or surplus field refuses the line before any output is written; a bad number
    // further on leaves the earlier outputs set.
    if (fields.size() != first + outputs.size()) return false;
    size_t i = first;
    for (uint32_t* out : outputs)
        if (!ParseNumber(fields[i++], base, out)) return false;
    return true;
}

bool ReadLine(const std::vector<std::string>& f, DeviceFacts* facts) {
    const std::string& kind = f[0];
    uint32_t a = 0, b = 0, c = 0;
    if (kind == "end") {
        // A second end line is refused like any other line after the first.
        if (f.size() != 1 || facts->complete) return false;
        facts->complete = true;
    } else if (facts->complete) {
        return false;
    } else if (kind == "windows") {
        // The third number must be readable but is not kept: 5, 1, 2600 becomes "5.1".
        if (!ParseAll(f, 1, 10, {&a, &b, &c})) return false;
        facts->windowsVersion = std::to_string(a) + "." + std::to_string(b);
    } else if (kind == "desktop") {
        if (!ParseAll(f, 1, 10, {&a})) return false;
        facts->desktopDepth = static_cast<int>(a);
    } else if (kind == "mode") {
        if (!ParseAll(f, 1, 10, {&a, &b, &c})) return false;
        facts->modes.push_back({static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    } else if (kind == "identifier") {
        // Guards f[1] and f[2]; ParseAll then requires exactly nine fields in all.
        if (f.size() < 3) return false;
        HostIdentifier& id = facts->identifier;
        id.description = f[1];
        id.driver = f[2];
        if (!ParseAll(f, 3, 16,
                      {&id.vendorId, &id.deviceId, &id.subSysId, &id.revision, &id.versionHigh,
                       &id.versionLow}))
            return false;
        facts->hasIdentifier = true;
    } else if (kind == "d3ddevice") {
        if (f.size() != 3) return false;
        facts->d3dDeviceDescriptions.push_back(f[1]);
    } else if (kind == "depth") {
        if (!ParseAll(f, 1, 10, {&a})) return false;
        // From here on, back() is this depth, until the next depth line.
        facts->devices.emplace_back();
        facts->devices.back().depth = static_cast<int>(a);
    } else if (facts->devices.empty()) {
        // Until the first depth line a failure belongs to the display queries.
        return kind == "failed";
    } else if (kind == "failed") {
        if (f.size() != 3) return false;
        // The space keeps this from ever being empty, which is how AnyDevice recognises a failed
        // depth.
        facts->devices.back().failure = f[1] + " " + f[2];
    } else if (kind == "device") {
        // 36 characters is a GUID with its hyphens and without braces; only the length is checked.
        if (f.size() != 2 || f[1].size() != 36) return false;
        facts->devices.back().deviceGuid = f[1];
    } else if (kind == "texture" || kind == "zbuffer") {
        // Filled completely before it is stored, so a bad line adds no half-read format.
        RawFormat format;
        if (!ParseAll(f, 1, 16,
                      {&format.flags, &format.fourCC, &format.bitCount, &format.masks[0],
                       &format.masks[1], &format.masks[2], &format.masks[3]}))
            return false;
        DeviceAtDepth& device = facts->devices.back();
        (kind == "texture" ? device.textures : device.depthBuffers).push_back(format);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool DeviceFacts::HasMode(int width, int height, int bpp) const {
    for (const Mode& m : modes)
        if (m.width == width && m.height == height && m.bpp == bpp) return true;
    return false;
}

// The first entry wins if a depth occurs twice. The pointer leads into devices and is valid only
// while that vector is unchanged.
const DeviceAtDepth* DeviceFacts::At(int depth) const {
    for (const DeviceAtDepth& d : devices)
        if (d.depth == depth) return &d;
    return nullptr;
}

// Goes by the failure text alone, so a depth without a failed line counts even if no device line
// followed it.
bool DeviceFacts::AnyDevice() const {
    for (const DeviceAtDepth& d : devices)
        if (d.failure.empty()) return true;
    return false;
}

// Returns an empty string on success. On an error, facts keeps what was read up to the refused
// line.
std::string ReadDeviceFacts(const std::string& text, DeviceFacts* facts) {
    *facts = DeviceFacts();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!ReadLine(SplitTabs(line), facts)) return "unreadable line \"" + line + "\"";
    }
    return "";
}
