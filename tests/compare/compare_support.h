// Shared by the enumformats-compare tests: running the program, the software display's own
// report, and a plain scan of a document's items that does not use the reader.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs enumformats-compare with args (each quoted for the shell) in directory dir.
RunResult RunCompare(const std::vector<std::string>& args, const std::string& dir);

// The report that enumformats writes on the software display, made once per test program
// in a directory of its own.
const std::string& SoftwareDisplayReport();

// One item of a depth section as the document shows it.
struct ScannedItem {
    std::string name;
    std::string record;                   // the item's text without its probe lines
    std::vector<std::string> probeLines;  // "0xffffffff => 0000FFFF", ...
};
struct ScannedListing {
    std::string heading;  // "16bpp D3DX_SC_DEPTHBUFFER"
    std::vector<std::string> names;
};
struct ScannedReport {
    std::vector<std::vector<ScannedItem>> sections;  // 16, 24, 32
    std::vector<ScannedListing> listings;
};
// Cuts a well-formed document into its items and listings by their fixed markers.
ScannedReport Scan(const std::string& doc);
