// BT.601: Y' = 0.299 R + 0.587 G + 0.114 B, Pb = (B - Y') / 1.772, Pr = (R - Y') / 1.402, and
// in 8 bits Y = 16 + 219 Y', U = 128 + 224 Pb, V = 128 + 224 Pr. The byte of each sample
// within the macropixel comes from the format table (r, b: the two Y; g: U; a: V).
#include "platform/d3dx/engine/yuv.h"

#include <algorithm>

namespace {

constexpr float kKr = 0.299f;
constexpr float kKb = 0.114f;
constexpr float kKg = 1.0f - kKr - kKb;

uint32_t Quantise(float v) { return RoundToNearest(std::min(std::max(v, 0.0f), 255.0f)); }

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

float Luma(const Rgba& p) { return kKr * p.r + kKg * p.g + kKb * p.b; }

uint8_t Sample(uint32_t word, Channel lane) { return static_cast<uint8_t>(word >> lane.shift); }

Rgba ToRgb(uint8_t y, float pb, float pr) {
    const float luma = (static_cast<float>(y) - 16.0f) / 219.0f;
    const float r = luma + 2.0f * (1.0f - kKr) * pr;
    const float b = luma + 2.0f * (1.0f - kKb) * pb;
    const float g = (luma - kKr * r - kKb * b) / kKg;
    return Rgba{Clamp01(r), Clamp01(g), Clamp01(b), 1.0f};
}

}  // namespace

void UnpackYuvRow(const FormatInfo& info, const uint8_t* row, uint32_t width, Rgba* out) {
    for (uint32_t x = 0; x < width; x += 2, row += 4) {
        const uint32_t word = uint32_t{row[0]} | uint32_t{row[1]} << 8 | uint32_t{row[2]} << 16 |
                              uint32_t{row[3]} << 24;
        const float pb = (static_cast<float>(Sample(word, info.g)) - 128.0f) / 224.0f;
        const float pr = (static_cast<float>(Sample(word, info.a)) - 128.0f) / 224.0f;
        out[x] = ToRgb(Sample(word, info.r), pb, pr);
        if (x + 1 < width) out[x + 1] = ToRgb(Sample(word, info.b), pb, pr);
    }
}

void PackYuvRow(const FormatInfo& info, const Rgba* in, uint32_t width, uint8_t* row) {
    for (uint32_t x = 0; x < width; x += 2, row += 4) {
        const Rgba& p0 = in[x];
        const Rgba& p1 = in[std::min(x + 1, width - 1)];
        const float y0 = Luma(p0);
        const float y1 = Luma(p1);
        // The mean colour's chroma: Pb and Pr are linear in R, G, B.
        const float pb = ((p0.b + p1.b) - (y0 + y1)) * 0.5f / (2.0f * (1.0f - kKb));
        const float pr = ((p0.r + p1.r) - (y0 + y1)) * 0.5f / (2.0f * (1.0f - kKr));
        const uint32_t word = Quantise(16.0f + 219.0f * y0) << info.r.shift |
                              Quantise(128.0f + 224.0f * pb) << info.g.shift |
                              Quantise(16.0f + 219.0f * y1) << info.b.shift |
                              Quantise(128.0f + 224.0f * pr) << info.a.shift;
        for (int i = 0; i < 4; ++i) row[i] = static_cast<uint8_t>(word >> (8 * i));
    }
}
