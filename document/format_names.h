// The names result.html gives D3DX surface-format values: one table for the writer and the
// reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace document {

struct FormatName {
    int32_t value;
    const char* name;
};

// Every value the document names, in value order: the texture range from 0, then the depth
// range from kFirstDepthFormat.
// clang-format off
inline constexpr FormatName kFormatNames[] = {
    {0, "D3DX_SF_UNKNOWN"},    {1, "D3DX_SF_R8G8B8"},     {2, "D3DX_SF_A8R8G8B8"},
    {3, "D3DX_SF_X8R8G8B8"},   {4, "D3DX_SF_R5G6B5"},     {5, "D3DX_SF_R5G5B5"},
    {6, "D3DX_SF_PALETTE4"},   {7, "D3DX_SF_PALETTE8"},   {8, "D3DX_SF_A1R5G5B5"},
    {9, "D3DX_SF_X4R4G4B4"},   {10, "D3DX_SF_A4R4G4B4"},  {11, "D3DX_SF_L8"},
    {12, "D3DX_SF_A8L8"},      {13, "D3DX_SF_U8V8"},      {14, "D3DX_SF_U5V5L6"},
    {15, "D3DX_SF_U8V8L8"},    {16, "D3DX_SF_UYVY"},      {17, "D3DX_SF_YUY2"},
    {18, "D3DX_SF_DXT1"},      {19, "D3DX_SF_DXT3"},      {20, "D3DX_SF_DXT5"},
    {21, "D3DX_SF_R3G3B2"},    {22, "D3DX_SF_A8"},        {23, "D3DX_SF_TEXTUREMAX"},
    {256, "D3DX_SF_Z16S0"},    {257, "D3DX_SF_Z32S0"},    {258, "D3DX_SF_Z15S1"},
    {259, "D3DX_SF_Z24S8"},    {260, "D3DX_SF_S1Z15"},    {261, "D3DX_SF_S8Z24"},
    {262, "D3DX_SF_DEPTHMAX"},
};
// clang-format on
inline constexpr int32_t kFirstDepthFormat = 256;
// The name of value 0, the format D3DX could not identify.
inline constexpr const char* kUnknownFormatName = kFormatNames[0].name;
static_assert(kFormatNames[0].value == 0);
// The name of a value the table does not hold.
inline constexpr char kUnnamedFormat[] = "?";

// The entry of a value or of a name; nullptr when the table holds none.
const FormatName* FindFormat(int32_t value);
const FormatName* FindFormat(std::string_view name);

// The value's name, or kUnnamedFormat; the text lives for the whole run.
inline const char* FormatNameOf(int32_t value) {
    const FormatName* entry = FindFormat(value);
    return entry ? entry->name : kUnnamedFormat;
}

}  // namespace document
