/*
 * Edits a copy of a report by plain text search: single-line fields are overwritten up to the tag
 * that ends them, then some values of n also change a probe value or cut out a list item. The
 * edits run in sequence on one string, so each searches what the former left. A starting marker
 * that is not found leaves its edit undone.
 */
#include "tests/support/report_variants.h"

#include <cstdio>

namespace variants {

namespace {

// Replaces, at every occurrence of start, the text up to the following end by text.
void ReplaceFields(std::string* doc, const std::string& start, const std::string& end,
                   const std::string& text) {
    // The search resumes at the end marker, past the new text, so inserted text is not scanned,
    // yet a field whose leading CR LF closes this one is still found.
    for (size_t at = doc->find(start); at != std::string::npos;
         at = doc->find(start, at + start.size() + text.size())) {
        const size_t from = at + start.size();
        const size_t to = doc->find(end, from);
        if (to == std::string::npos) return;
        doc->replace(from, to - from, text);
    }
}

std::string Hex8(unsigned value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace

std::string DeviceVariant(const std::string& document, int n) {
    std::string doc = document;
    const std::string card = "Card " + std::to_string(n);
    ReplaceFields(&doc, "\r\ndescription: ", "<br>\r\n", card);
    // Vendor IDs repeat every 40 devices, device IDs do not: n = 45 gives 00001005 and 0000002D.
    ReplaceFields(&doc, "\r\nVendorID: ", "<br>\r\n",
                  Hex8(0x1000u + static_cast<unsigned>(n % 40)));
    ReplaceFields(&doc, "\r\nDeviceID: ", "<br>\r\n", Hex8(static_cast<unsigned>(n)));
    static const char* const kDevices[] = {"TnL HAL", "HAL", "unknown"};
    ReplaceFields(&doc, "\r\ndevice: ", "<br>\r\n", kDevices[n % 3]);
    const std::string d3dx = "<h2>D3DX method</h2>\r\n<div>";
    const size_t description = doc.find(d3dx);
    if (description != std::string::npos &&
        doc.compare(description + d3dx.size(), 32, "D3DXGetDeviceDescription failed.") != 0) {
        const size_t from = description + d3dx.size();
        doc.replace(from, doc.find("</div>", from) - from, "D3DX on " + card);
    }
    if (n % 7 == 0) {
        const std::string probe = "<br>0x80808080 => ";
        const size_t at = doc.find(probe);
        if (at != std::string::npos) {
            const size_t value = at + probe.size();
            // A 0 becomes 1 and anything else 0, so the eighth character differs whatever it was.
            doc[value + 7] = doc[value + 7] == '0' ? '1' : '0';
        }
    }
    if (n % 5 == 0) {
        const size_t first = doc.find("\r\n<li>D3DX_SF_");
        const size_t second =
            first == std::string::npos ? first : doc.find("\r\n<li>D3DX_SF_", first + 2);
        const size_t end =
            second == std::string::npos ? second : doc.find("</li></ul></li>", second);
        // The CR LF before the item stays; the count reaches end + 17, taking the 15 characters of
        // closing tags and the two after them.
        if (end != std::string::npos) doc.erase(second + 2, end + 15 - second);
    }
    return doc;
}

}  // namespace variants
