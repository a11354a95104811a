// The strict reader of result.html: it accepts exactly the documents the report writes
// (Shift-JIS, CR LF) and refuses anything else with one line, "FILE:LINE: expected X, found Y".
#pragma once

#include <string>
#include <string_view>

#include "report_reader/report_model.h"

namespace report_reader {

// Reads a whole document held in memory; fileName only names it in the error line.
// True and *report filled, or false and *error set.
bool ReadReport(std::string_view bytes, const std::string& fileName, Report* report,
                std::string* error);

// The largest document read; a larger file is refused (a report is some tens of kilobytes).
constexpr size_t kMaxReportBytes = 16 * 1024 * 1024;

// Reads the file at path: refuses a missing file, a directory, a device or pipe, and more
// than kMaxReportBytes.
bool ReadReportFile(const std::string& path, Report* report, std::string* error);

}  // namespace report_reader
