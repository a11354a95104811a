// Checks that a result.html is a whole, well-formed document: the prolog, the D3D-method
// heading, three depth sections (16, 24, 32), the D3DX-method heading, the 22 fragments and
// the epilog, every piece in the shape the report writes it.
#pragma once

#include <string>
#include <vector>

struct DocumentSummary {
    struct Section {
        int depth = 0;
        bool contextFailed = false;
        std::string deviceLine;  // e.g. "TnL HAL"; empty when no device line was written
        bool hasIdentifier = false;
        bool getCapsFailed = false;
        std::vector<std::string> itemNames;  // names of the format items, in order
    };
    struct Listing {
        int bpp = 0;
        std::string caption;  // e.g. "D3DX_SC_COLORTEXTURE"
        int count = 0;
        std::vector<std::string> items;  // item texts (a name or a result text)
    };
    std::string deviceDescription;  // fragment 0 between <div> and </div>
    std::vector<Section> sections;
    std::vector<Listing> listings;
};

// Empty when the document is well-formed (and fills *summary when given); otherwise a
// description of the first fault with its byte offset.
std::string CheckDocument(const std::string& bytes, DocumentSummary* summary = nullptr);

// A fixture document with its version line's placeholder "@ENUMFORMATS_VERSION@" filled in
// with `version`; empty unless the placeholder is there exactly once.
std::string FillVersion(const std::string& fixture, const std::string& version);
