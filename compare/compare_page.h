// The comparison page: one self-contained UTF-8 HTML document (its own style, no external
// files). Everything taken from the reports is escaped.
#pragma once

#include <string>

#include "compare/report_diff.h"

namespace compare {

struct Side {
    std::string fileName;
    const report_reader::Report* report;
};

std::string ComparePage(const Side& a, const Side& b, const ReportDiff& diff);

// Text for HTML: &, <, >, " and ' escaped.
std::string HtmlEscape(const std::string& text);

}  // namespace compare
