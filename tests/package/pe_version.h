// Reads the version resource (VERSIONINFO) of a Windows program from its file's bytes: the
// fixed file version numbers and the strings of its first string table.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct PeVersion {
    uint16_t fileVersion[4] = {};                // from VS_FIXEDFILEINFO, most significant first
    uint16_t productVersion[4] = {};             // likewise
    std::string table;                           // the string table's key, e.g. "040904B0"
    std::map<std::string, std::string> strings;  // e.g. "FileVersion" -> "1.0.0"
};

// Empty when the program holds a well-formed version resource (and fills *version);
// otherwise what was wrong. Every offset is checked against the file's size.
std::string ReadPeVersion(const std::string& file, PeVersion* version);
