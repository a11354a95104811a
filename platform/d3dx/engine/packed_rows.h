// Rows of the formats whose pixels are 1 to 4 bytes of bit fields: RGB, alpha-only,
// luminance and bump (du/dv). Built once per format from its table row.
#pragma once

#include <cstdint>

#include "platform/d3dx/engine/rgba.h"
#include "platform/d3dx/format_table.h"

class PackedCodec {
  public:
    // info.kind is Rgb, Alpha, Luminance or Bump.
    explicit PackedCodec(const FormatInfo& info);

    // Reads width pixels. Absent colour reads 0 and absent alpha 1; a bump format's luminance
    // reads into alpha (1 where it has none) and its blue reads 1.
    void Unpack(const uint8_t* row, uint32_t width, Rgba* out) const;
    // Writes width pixels, each channel rounded to the nearest step.
    void Pack(const Rgba* in, uint32_t width, uint8_t* row) const;

  private:
    // One bit field. Unpacking gives ((v >> shift & mask) ^ flip) * inverse + bias, or, for a
    // signed field, that offset-binary value's entry in `decoded`; packing takes the pixel's
    // value `source` (r, g, b, a or its luminance) and rounds it to mask steps, or, for a signed
    // field, to trunc(signedMax (2c - 1) + 0.5).
    struct Field {
        uint32_t mask = 0;
        uint32_t shift = 0;
        uint32_t flip = 0;  // the sign bit of a signed field: stored as offset binary
        float scale = 0;
        float inverse = 0;
        float bias = 0;
        float signedMax = 0;             // a signed field's largest value, 2^(bits-1) - 1
        const float* decoded = nullptr;  // a signed field's values, by offset binary
        uint8_t source = 0;              // 0 to 3: r, g, b, a; kLuma: luminance
    };
    static constexpr uint8_t kLuma = 4;
    static Field MakeField(Channel channel, bool isSigned);

    template <int Bytes, bool Signed>
    void UnpackRow(const uint8_t* row, uint32_t width, Rgba* out) const;
    template <bool Signed>
    void UnpackRows(const uint8_t* row, uint32_t width, Rgba* out) const;
    template <int Bytes>
    void PackRow(const Rgba* in, uint32_t width, uint8_t* row) const;
    template <int Source, bool Signed>
    static void PackField(const Field& f, const Rgba* in, uint32_t count, uint32_t* words);

    int bytes_;
    bool signed_;      // r and g are signed fields
    Field unpack_[4];  // the fields read into r, g, b, a
    Field pack_[4];    // the fields written; unused ones have mask 0
};
