// Reports of many devices made from one: a copy of a report document as another device
// would write it, for the matrix's tests and benchmark (every edit keeps the document one
// that the strict reader takes).
#pragma once

#include <string>

namespace variants {

// The copy of document for device n (n >= 1): the identification names "Card n" with its own
// vendor and device IDs, the device lines say HAL, TnL HAL or unknown by n, and the D3DX
// description names the card. Every seventh device gives another value for the first probe of
// 0x80808080, every fifth lacks the document's second item.
std::string DeviceVariant(const std::string& document, int n);

}  // namespace variants
