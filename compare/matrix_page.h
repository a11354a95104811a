// The format matrix as one self-contained UTF-8 HTML page: readable without scripts (the
// table, its legend and summaries are all in the markup), with a small inline script that
// adds sorting and filtering. Everything taken from the reports is escaped.
#pragma once

#include <string>

#include "compare/format_matrix.h"

namespace compare {

std::string MatrixPage(const FormatMatrix& matrix);

}  // namespace compare
