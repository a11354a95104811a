// What a report holds, as read back from its document: the writer's version, the three depth
// sections of the D3D method, and the D3DX method's description and listings. Every text is
// UTF-8 (converted from the document's Shift-JIS).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace report_reader {

// One mask line of an item, with the label the document gives it ("R", "G", "B", "A", "L",
// "du", "dv", "S"; "Z" for the unlabelled depth-mask lines).
struct MaskLine {
    std::string letter;
    uint32_t mask = 0;
    bool operator==(const MaskLine& o) const { return letter == o.letter && mask == o.mask; }
};

// The test colours of the probes, in the order the document lists them.
constexpr std::array<uint32_t, 4> kTestColours = {0xFFFFFFFF, 0x80808080, 0x7F7F7F7F, 0x00000000};

struct Probe {
    uint32_t colour = 0;  // one of kTestColours
    uint32_t value = 0;   // the converted value the document shows
    bool operator==(const Probe& o) const { return colour == o.colour && value == o.value; }
};

// One enumerated pixel format.
struct Item {
    int line = 0;  // where the item starts in the document
    std::string name;
    int32_t bitCount = 0;
    std::vector<MaskLine> masks;        // in document order
    std::optional<int32_t> zBitDepth;   // the "Z:%d bpp" line of a depth buffer
    std::optional<std::string> fourCC;  // its bytes as written (fewer than four when cut at a zero)
    std::vector<std::string> flagWords;  // "AlphaPreMult", "RGBtoYUV", "compressed"
    std::string picture;                 // 32 characters
    std::vector<Probe> probes;           // the successful probes, in test-colour order

    // Name, bit count, mask lines, FourCC and flag words: everything but the probes.
    bool SameRecord(const Item& o) const {
        return name == o.name && bitCount == o.bitCount && masks == o.masks &&
               zBitDepth == o.zBitDepth && fourCC == o.fourCC && flagWords == o.flagWords;
    }
};

struct Identifier {
    std::string description;
    std::string driver;
    uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    std::array<uint16_t, 4> version = {0, 0, 0, 0};
};

struct DepthSection {
    int bpp = 0;  // 16, 24 or 32
    int line = 0;
    bool contextFailed = false;  // "D3DXCreateContextEx failed."
    std::string device;          // "TnL HAL", "HAL", ...; empty when no device line was written
    std::optional<Identifier> identifier;
    std::vector<Item> items;     // texture formats, then depth-buffer formats
    bool getCapsFailed = false;  // "GetCaps failed." inside the list
};

struct Listing {
    int bpp = 0;
    std::string surfaceClass;  // "D3DX_SC_DEPTHBUFFER", ...
    int line = 0;
    int32_t count = 0;               // as the heading shows it
    std::vector<std::string> names;  // format names or result texts
};

struct Report {
    std::string version;  // of the program that wrote the document
    std::array<DepthSection, 3> sections;
    bool descriptionFailed = false;  // "D3DXGetDeviceDescription failed."
    std::string description;
    std::array<Listing, 18> listings;  // per mode (16, 24, 32), per class in class order
};

constexpr std::array<int, 3> kDepths = {16, 24, 32};
constexpr std::array<const char*, 6> kSurfaceClasses = {
    "D3DX_SC_DEPTHBUFFER", "D3DX_SC_STENCILBUFFER", "D3DX_SC_COLORTEXTURE",
    "D3DX_SC_BUMPMAP",     "D3DX_SC_LUMINANCEMAP",  "D3DX_SC_COLORRENDERTGT"};

// "0xffffffff" and so on, as the probe lines name the test colours.
std::string TestColourName(uint32_t colour);

}  // namespace report_reader
