#include "document/format_names.h"

#include <iterator>

namespace document {

namespace {

constexpr bool InValueOrder() {
    for (size_t i = 1; i < std::size(kFormatNames); ++i) {
        if (kFormatNames[i - 1].value >= kFormatNames[i].value) return false;
    }
    return true;
}
static_assert(InValueOrder(), "the format names are listed by value, each value once");

}  // namespace

const FormatName* FindFormat(int32_t value) {
    for (const FormatName& entry : kFormatNames) {
        if (entry.value == value) return &entry;
    }
    return nullptr;
}

const FormatName* FindFormat(std::string_view name) {
    for (const FormatName& entry : kFormatNames) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

}  // namespace document
