// A report as JSON: fixed key order, UTF-8, two-space indentation (docs/report-json.md).
#pragma once

#include <string>

#include "report_reader/report_model.h"

namespace compare {

std::string ReportJson(const report_reader::Report& report);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(const std::string& utf8);

// value as `digits` upper-case hexadecimal digits, leading zeros included.
std::string HexDigits(uint32_t value, int digits);
// "00FF0000": a mask or value as the document prints it.
inline std::string Hex8(uint32_t value) { return HexDigits(value, 8); }

}  // namespace compare
