// Reads the version resource (VERSIONINFO) of a Windows program from its file's bytes: the
// fixed file version numbers and the strings of its first string table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct PeVersion {
    uint16_t fileVersion[4] = {};                // from VS_FIXEDFILEINFO, most significant first
    uint16_t productVersion[4] = {};             // likewise
    uint32_t fileOs = 0;                         // VS_FIXEDFILEINFO's dwFileOS
    std::string table;                           // the string table's key, e.g. "040904B0"
    std::map<std::string, std::string> strings;  // e.g. "FileVersion" -> "1.0.0"
    uint32_t timeStamp = 0;                      // the COFF header's TimeDateStamp
    uint64_t extent = 0;  // the file's bytes the reading needed: every cut below is refused
};

// Empty when the program holds a well-formed version resource (and fills *version);
// otherwise what was wrong. Every offset is checked against the file's size: no byte at or
// past file.size() is read.
std::string ReadPeVersion(std::string_view file, PeVersion* version);
