// The format matrix as JSON: fixed key order, UTF-8, two-space indentation
// (docs/matrix-json.md).
#pragma once

#include <string>

#include "compare/format_matrix.h"

namespace compare {

std::string MatrixJson(const FormatMatrix& matrix);

}  // namespace compare
