#include "tests/package/pe_version.h"

#include <vector>

namespace {

constexpr uint32_t kResourceDirectory = 2;  // index in the optional header's data directories
constexpr uint32_t kVersionType = 16;       // RT_VERSION
constexpr uint32_t kFixedSignature = 0xFEEF04BD;

// The file's bytes; reads past the end give 0, and Has() both checks a range and notes how
// far the checked ranges reach.
class Bytes {
  public:
    explicit Bytes(std::string_view bytes) : s_(bytes) {}
    bool Has(uint64_t offset, uint64_t size) const {
        if (offset > s_.size() || size > s_.size() - offset) return false;
        if (offset + size > extent_) extent_ = offset + size;
        return true;
    }
    uint64_t Extent() const { return extent_; }
    uint16_t U16(uint64_t offset) const {
        return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
    }
    uint32_t U32(uint64_t offset) const {
        return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
    }
    size_t size() const { return s_.size(); }

  private:
    unsigned Byte(uint64_t offset) const {
        return offset < s_.size() ? static_cast<unsigned char>(s_[offset]) : 0;
    }
    std::string_view s_;
    mutable uint64_t extent_ = 0;
};

struct Section {
    uint32_t address, size, fileOffset, fileSize;
};

// The file offset of a range of the loaded image, or 0 when no section holds it whole.
uint64_t FileOffset(const std::vector<Section>& sections, uint32_t rva, uint32_t size) {
    for (const Section& s : sections) {
        const uint64_t end = uint64_t{rva} + size;
        if (rva >= s.address && end <= uint64_t{s.address} + s.fileSize)
            return uint64_t{s.fileOffset} + (rva - s.address);
    }
    return 0;
}

// One block of the version resource: a key, a value and children.
struct Block {
    std::string key;
    uint64_t value = 0;  // offset of the value
    uint16_t valueLength = 0;
    uint16_t type = 0;  // 1: the value is text (its length counts UTF-16 units)
    std::vector<Block> children;
};

uint64_t Align4(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

// UTF-16 text up to its terminator or `end`; units above 0x7F become '?', which the
// version texts of this project never hold.
std::string Text(const Bytes& b, uint64_t* offset, uint64_t end) {
    std::string text;
    while (*offset + 2 <= end) {
        const uint16_t unit = b.U16(*offset);
        *offset += 2;
        if (unit == 0) return text;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

std::string ReadBlock(const Bytes& b, uint64_t offset, uint64_t limit, int depth, Block* block) {
    if (depth > 4) return "version blocks nested too deep";
    if (offset + 6 > limit) return "version block header beyond its parent";
    const uint64_t end = offset + b.U16(offset);
    if (end > limit || end < offset + 6) return "version block length out of range";
    block->valueLength = b.U16(offset + 2);
    block->type = b.U16(offset + 4);
    uint64_t at = offset + 6;
    block->key = Text(b, &at, end);
    at = Align4(at);
    block->value = at;
    const uint64_t valueBytes =
        block->type == 1 ? uint64_t{block->valueLength} * 2 : block->valueLength;
    if (at + valueBytes > end) return "version value beyond its block \"" + block->key + "\"";
    at = Align4(at + valueBytes);
    while (at + 6 <= end) {
        Block child;
        std::string error = ReadBlock(b, at, end, depth + 1, &child);
        if (!error.empty()) return error;
        at = Align4(at + b.U16(at));
        block->children.push_back(child);
    }
    return "";
}

// The version resource's data: type RT_VERSION, its first name, its first language.
std::string FindVersionData(const Bytes& b, uint64_t* data, uint32_t* size) {
    if (!b.Has(0, 64) || b.U16(0) != 0x5A4D) return "no MZ header";
    const uint64_t pe = b.U32(60);
    if (!b.Has(pe, 24) || b.U32(pe) != 0x00004550) return "no PE signature";
    const uint16_t sectionCount = b.U16(pe + 6);
    const uint16_t optionalSize = b.U16(pe + 20);
    const uint64_t optional = pe + 24;
    if (!b.Has(optional, optionalSize)) return "optional header beyond the file";
    const uint16_t magic = optionalSize >= 2 ? b.U16(optional) : 0;
    const uint64_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
    if (directories == optional) return "unknown optional header kind";
    // The directory count stands just before the directories, inside the optional header.
    if (directories + 8 * (kResourceDirectory + 1) > optional + optionalSize ||
        b.U32(directories - 4) <= kResourceDirectory)
        return "no resource directory entry";
    const uint32_t rsrc = b.U32(directories + 8 * kResourceDirectory);
    const uint32_t rsrcSize = b.U32(directories + 8 * kResourceDirectory + 4);
    if (rsrc == 0 || rsrcSize == 0) return "no resources";

    std::vector<Section> sections;
    const uint64_t table = optional + optionalSize;
    if (!b.Has(table, uint64_t{sectionCount} * 40)) return "section table beyond the file";
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint64_t s = table + 40u * i;
        sections.push_back({b.U32(s + 12), b.U32(s + 8), b.U32(s + 20), b.U32(s + 16)});
    }
    const uint64_t base = FileOffset(sections, rsrc, rsrcSize);
    if (base == 0 || !b.Has(base, rsrcSize)) return "resources beyond the file";

    // Each directory level: the entry with the wanted id (or the first one), then deeper.
    uint64_t directory = base;
    uint32_t entry = 0;
    for (int level = 0; level < 3; ++level) {
        if (directory + 16 > base + rsrcSize) return "resource directory beyond the resources";
        const uint32_t count = uint32_t{b.U16(directory + 12)} + b.U16(directory + 14);
        if (directory + 16 + 8ull * count > base + rsrcSize)
            return "resource entries beyond the resources";
        bool found = false;
        for (uint32_t i = 0; i < count && !found; ++i) {
            const uint64_t e = directory + 16 + 8ull * i;
            if (level == 0 && b.U32(e) != kVersionType) continue;
            entry = b.U32(e + 4);
            found = true;
        }
        if (!found) return "no version resource";
        const bool isDirectory = (entry & 0x80000000u) != 0;
        if (isDirectory != (level < 2)) return "resource tree of the wrong shape";
        directory = base + (entry & 0x7FFFFFFFu);
    }
    if (directory + 16 > base + rsrcSize) return "resource data entry beyond the resources";
    *size = b.U32(directory + 4);
    *data = FileOffset(sections, b.U32(directory), *size);
    if (*data == 0 || !b.Has(*data, *size)) return "version data beyond the file";
    return "";
}

}  // namespace

std::string ReadPeVersion(std::string_view file, PeVersion* version) {
    const Bytes b(file);
    uint64_t data = 0;
    uint32_t size = 0;
    std::string error = FindVersionData(b, &data, &size);
    if (!error.empty()) return error;
    version->timeStamp = b.U32(b.U32(60) + 8);
    version->extent = b.Extent();

    Block root;
    error = ReadBlock(b, data, data + size, 0, &root);
    if (!error.empty()) return error;
    if (root.key != "VS_VERSION_INFO") return "version resource keyed \"" + root.key + "\"";
    if (root.valueLength != 52 || b.U32(root.value) != kFixedSignature)
        return "no VS_FIXEDFILEINFO";
    const uint64_t fixed = root.value;
    // Each version is two 32-bit words, most significant first, each word high half first.
    for (int word = 0; word < 2; ++word) {
        version->fileVersion[2 * word] = b.U16(fixed + 8 + 4 * word + 2);
        version->fileVersion[2 * word + 1] = b.U16(fixed + 8 + 4 * word);
        version->productVersion[2 * word] = b.U16(fixed + 16 + 4 * word + 2);
        version->productVersion[2 * word + 1] = b.U16(fixed + 16 + 4 * word);
    }
    version->fileOs = b.U32(fixed + 32);
    for (const Block& info : root.children) {
        if (info.key != "StringFileInfo") continue;
        if (info.children.empty()) return "StringFileInfo without a string table";
        const Block& strings = info.children.front();
        version->table = strings.key;
        for (const Block& entry : strings.children) {
            // The value's length counts UTF-16 units for a text, bytes otherwise (as checked).
            const uint64_t end =
                entry.value + (entry.type == 1 ? 2ull * entry.valueLength : entry.valueLength);
            uint64_t at = entry.value;
            version->strings[entry.key] = Text(b, &at, end);
        }
        return "";
    }
    return "no StringFileInfo";
}
