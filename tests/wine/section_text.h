// The text of a D3D-method depth section: as it stands in a result.html, and as it must
// read for what DirectDraw itself reported (the device, its host identifier, its formats).
#pragma once

#include <string>
#include <vector>

#include "tests/wine/device_facts.h"

// One list item of a depth section, cut into the parts that DirectDraw's record decides
// (rows, picture) and those that our D3DX decides (name, probe lines).
struct SectionItem {
    std::string name;
    std::string rows;     // from the bit-count line to the flag words
    std::string picture;  // the 32-character mask picture
    std::string probes;   // the probe lines, possibly none
};

struct SectionText {
    bool found = false;
    std::string head;  // between the heading and "<ul>\r\n": device line, identifier block
    std::vector<SectionItem> items;
};

// The depth section of a well-formed document (one that CheckDocument accepts).
SectionText FindSection(const std::string& document, int depth);

// The name the device line gives a device GUID: "TnL HAL", "HAL", ..., or "unknown".
std::string DeviceName(const std::string& guid);
// The device line and, for a hardware device, the identifier block.
std::string ExpectedHead(const std::string& guid, const HostIdentifier& identifier);
// The rows and the mask picture of a pixel-format item for the record.
std::string ExpectedRows(const RawFormat& format);
std::string ExpectedPicture(const RawFormat& format);
