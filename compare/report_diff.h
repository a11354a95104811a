// Two reports compared: per depth section and per D3DX listing, the formats in both, only in
// A and only in B; per section the identity lines that differ.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report_reader/report_model.h"

namespace compare {

using report_reader::Item;

struct ItemPair {
    const Item* a;
    const Item* b;
    bool recordDiffers;  // same name, other bit count, masks, FourCC or flag words
    bool probesDiffer;
};

// One field that is not the same in both reports, as each shows it.
struct FieldDifference {
    std::string field;
    std::string a, b;
};

struct SectionDiff {
    int bpp = 0;
    std::vector<ItemPair> same;     // whole record and probe values equal
    std::vector<ItemPair> changed;  // in both, with other mask lines or probe values
    std::vector<const Item*> onlyA, onlyB;
    bool orderDiffers = false;              // the items in both come in another order
    std::vector<FieldDifference> identity;  // failure lines, device line, identification
    bool Same() const {
        return changed.empty() && onlyA.empty() && onlyB.empty() && !orderDiffers &&
               identity.empty();
    }
};

struct ListingDiff {
    int bpp = 0;
    std::string surfaceClass;
    std::vector<std::string> both, onlyA, onlyB;
    bool orderDiffers = false;
    bool Same() const { return onlyA.empty() && onlyB.empty() && !orderDiffers; }
};

struct ReportDiff {
    std::array<SectionDiff, 3> sections;
    std::vector<FieldDifference> description;  // the D3DX device description
    std::array<ListingDiff, 18> listings;
    bool Same() const;
};

// Items pair first by their whole record (name, bit count, mask lines, FourCC, flag words),
// the k-th of a record in A with the k-th in B; then what is left pairs by name, except
// D3DX_SF_UNKNOWN items, which pair by record only. Listing entries pair by text.
ReportDiff CompareReports(const report_reader::Report& a, const report_reader::Report& b);

// "R:00FF0000 G:0000FF00 B:000000FF", the mask lines of an item on one line.
std::string MaskText(const Item& item);
// The FourCC as text (non-printable bytes as \xHH); empty when there is none.
std::string FourCCText(const Item& item);

// One line per section and listing with its counts, then "same" or "differ".
std::string SummaryText(const ReportDiff& diff);

}  // namespace compare
