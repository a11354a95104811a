// DXTn rows and the alpha halves of DXT3 and DXT5 blocks. The colour half is in
// dxt_color.cpp.
#include "platform/d3dx/engine/dxt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int Quantise(float v, int max) {
    return static_cast<int>(RoundToNearest(std::min(std::max(v, 0.0f), 1.0f) * max));
}

// The eight alphas of a DXT5 block; entries are rounded to nearest.
void Dxt5Palette(int a0, int a1, int (&p)[8]) {
    p[0] = a0;
    p[1] = a1;
    if (a0 > a1) {
        for (int k = 1; k <= 6; ++k) p[k + 1] = ((7 - k) * a0 + k * a1 + 3) / 7;
    } else {
        for (int k = 1; k <= 4; ++k) p[k + 1] = ((5 - k) * a0 + k * a1 + 2) / 5;
        p[6] = 0;
        p[7] = 255;
    }
}

struct AlphaFit {
    int a0 = 0, a1 = 0;
    uint8_t index[16] = {};
    int error = 0;
};

AlphaFit EvaluateAlpha(int a0, int a1, const int (&alpha)[16]) {
    int palette[8];
    Dxt5Palette(a0, a1, palette);
    AlphaFit fit;
    fit.a0 = a0;
    fit.a1 = a1;
    for (int i = 0; i < 16; ++i) {
        int best = 1 << 30;
        for (int e = 0; e < 8; ++e) {
            const int d = alpha[i] - palette[e];
            if (d * d < best) {
                best = d * d;
                fit.index[i] = static_cast<uint8_t>(e);
            }
        }
        fit.error += best;
    }
    return fit;
}

// One least-squares step for the eight-value mode: the endpoints that best fit the
// assignment, rounded and kept in eight-value order.
AlphaFit RefineAlpha(const AlphaFit& fit, const int (&alpha)[16]) {
    float aa = 0, ab = 0, bb = 0, pa = 0, pb = 0;
    for (int i = 0; i < 16; ++i) {
        const int e = fit.index[i];
        const float w = e == 0 ? 1.0f : e == 1 ? 0.0f : (8 - e) / 7.0f;
        aa += w * w, ab += w * (1 - w), bb += (1 - w) * (1 - w);
        pa += w * alpha[i], pb += (1 - w) * alpha[i];
    }
    const float det = aa * bb - ab * ab;
    if (std::fabs(det) < 1e-6f) return fit;
    const float e0 = (pa * bb - pb * ab) / det, e1 = (pb * aa - pa * ab) / det;
    const int hi = Quantise(std::max(e0, e1) / 255.0f, 255);
    const int lo = Quantise(std::min(e0, e1) / 255.0f, 255);
    if (hi == lo) return fit;
    const AlphaFit next = EvaluateAlpha(hi, lo, alpha);
    return next.error < fit.error ? next : fit;
}

}  // namespace

void EncodeDxt3Alpha(const Rgba (&pixels)[16], Dxt3Block& block) {
    std::memset(block.alpha, 0, sizeof block.alpha);
    for (int i = 0; i < 16; ++i) {
        block.alpha[i / 2] |= static_cast<uint8_t>(Quantise(pixels[i].a, 15) << (4 * (i % 2)));
    }
}

void EncodeDxt5Alpha(const Rgba (&pixels)[16], Dxt5Block& block) {
    int alpha[16];
    int lo = 255, hi = 0, innerLo = 255, innerHi = 0;
    for (int i = 0; i < 16; ++i) {
        alpha[i] = Quantise(pixels[i].a, 255);
        lo = std::min(lo, alpha[i]);
        hi = std::max(hi, alpha[i]);
        if (alpha[i] != 0 && alpha[i] != 255) {
            innerLo = std::min(innerLo, alpha[i]);
            innerHi = std::max(innerHi, alpha[i]);
        }
    }
    // Eight values spanning the range, or six spanning the values between 0 and 255 (which
    // that mode has exactly); the better one wins.
    AlphaFit best = EvaluateAlpha(hi, lo, alpha);
    if (hi > lo) best = RefineAlpha(best, alpha);
    if (innerLo > innerHi) innerLo = innerHi = 0;
    const AlphaFit six = EvaluateAlpha(innerLo, innerHi, alpha);
    if (six.error < best.error) best = six;

    block.alpha[0] = static_cast<uint8_t>(best.a0);
    block.alpha[1] = static_cast<uint8_t>(best.a1);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= uint64_t{best.index[i]} << (3 * i);
    for (int i = 0; i < 6; ++i) block.indices[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void DecodeDxtRow(const FormatInfo& info, const uint8_t* blocks, uint32_t width, Rgba* out) {
    for (uint32_t bx = 0; bx * 4 < width; ++bx, blocks += info.blockBytes) {
        Rgba pixels[16];
        if (info.format == D3DX_SF_DXT1) {
            Dxt1Block block;
            std::memcpy(&block, blocks, sizeof block);
            DecodeColorBlock(block, true, pixels);
        } else if (info.format == D3DX_SF_DXT3) {
            Dxt3Block block;
            std::memcpy(&block, blocks, sizeof block);
            DecodeColorBlock(block.color, false, pixels);
            for (int i = 0; i < 16; ++i) {
                pixels[i].a = ((block.alpha[i / 2] >> (4 * (i % 2))) & 15) / 15.0f;
            }
        } else {
            Dxt5Block block;
            std::memcpy(&block, blocks, sizeof block);
            DecodeColorBlock(block.color, false, pixels);
            int palette[8];
            Dxt5Palette(block.alpha[0], block.alpha[1], palette);
            uint64_t bits = 0;
            for (int i = 0; i < 6; ++i) bits |= uint64_t{block.indices[i]} << (8 * i);
            for (int i = 0; i < 16; ++i) pixels[i].a = palette[(bits >> (3 * i)) & 7] / 255.0f;
        }
        for (uint32_t row = 0; row < 4; ++row) {
            for (uint32_t col = 0; col < 4 && bx * 4 + col < width; ++col) {
                out[row * width + bx * 4 + col] = pixels[row * 4 + col];
            }
        }
    }
}

void EncodeDxtRow(const FormatInfo& info, const Rgba* in, uint32_t width, uint8_t* blocks) {
    for (uint32_t bx = 0; bx * 4 < width; ++bx, blocks += info.blockBytes) {
        Rgba pixels[16];
        for (uint32_t row = 0; row < 4; ++row) {
            for (uint32_t col = 0; col < 4; ++col) {
                pixels[row * 4 + col] = in[row * width + std::min(bx * 4 + col, width - 1)];
            }
        }
        if (info.format == D3DX_SF_DXT1) {
            const Dxt1Block block = EncodeColorBlock(pixels, true);
            std::memcpy(blocks, &block, sizeof block);
        } else if (info.format == D3DX_SF_DXT3) {
            Dxt3Block block;
            EncodeDxt3Alpha(pixels, block);
            block.color = EncodeColorBlock(pixels, false);
            std::memcpy(blocks, &block, sizeof block);
        } else {
            Dxt5Block block;
            EncodeDxt5Alpha(pixels, block);
            block.color = EncodeColorBlock(pixels, false);
            std::memcpy(blocks, &block, sizeof block);
        }
    }
}

namespace {

struct Rgb8 {
    uint32_t r, g, b;
};

Rgb8 Expand(uint16_t c) {
    const uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return Rgb8{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

uint32_t Word(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// The four A8R8G8B8 colours of a block, rounded as MakePalette rounds them.
inline __attribute__((always_inline)) void ColourPalette(const Dxt1Block& block, bool dxt1,
                                                         uint32_t (&p)[4]) {
    const Rgb8 a = Expand(block.color[0]), b = Expand(block.color[1]);
    p[0] = Word(a.r, a.g, a.b);
    p[1] = Word(b.r, b.g, b.b);
    if (!dxt1 || block.color[0] > block.color[1]) {
        p[2] = Word((2 * a.r + b.r + 1) / 3, (2 * a.g + b.g + 1) / 3, (2 * a.b + b.b + 1) / 3);
        p[3] = Word((a.r + 2 * b.r + 1) / 3, (a.g + 2 * b.g + 1) / 3, (a.b + 2 * b.b + 1) / 3);
    } else {
        p[2] = Word((a.r + b.r + 1) / 2, (a.g + b.g + 1) / 2, (a.b + b.b + 1) / 2);
        p[3] = 0;
    }
}

}  // namespace

namespace {

// Dxt5Palette's eight levels, shifted into the top byte, without a branch on the block's mode
// (which the data decides, so a branch mispredicts): level i of either mode is
// (w0 a0 + w1 a1 + c) / d, both computed in 16-bit lanes and one kept.
inline __attribute__((always_inline)) void AlphaLevels(uint32_t a0, uint32_t a1,
                                                       uint32_t (&alpha)[8]) {
    static constexpr uint16_t kW0Eight[8] = {7, 0, 6, 5, 4, 3, 2, 1};
    static constexpr uint16_t kW1Eight[8] = {0, 7, 1, 2, 3, 4, 5, 6};
    static constexpr uint16_t kW0Six[8] = {5, 0, 4, 3, 2, 1, 0, 0};
    static constexpr uint16_t kW1Six[8] = {0, 5, 1, 2, 3, 4, 0, 0};
    static constexpr uint16_t kAddSix[8] = {2, 2, 2, 2, 2, 2, 2, 2 + 5 * 255};  // 0 and 255 last
    const auto x0 = static_cast<uint16_t>(a0), x1 = static_cast<uint16_t>(a1);
    const uint32_t eight = a0 > a1 ? ~0u : 0u;
    for (int i = 0; i < 8; ++i) {
        const uint32_t e = static_cast<uint16_t>(kW0Eight[i] * x0 + kW1Eight[i] * x1 + 3) / 7;
        const uint32_t s = static_cast<uint16_t>(kW0Six[i] * x0 + kW1Six[i] * x1 + kAddSix[i]) / 5;
        alpha[i] = ((e & eight) | (s & ~eight)) << 24;
    }
}

// One row of blocks of one format; the palettes of alpha are pre-shifted into the top byte,
// so each pixel is one or of two table entries.
template <D3DX_SURFACEFORMAT Format>
void DecodeBlocks8(const uint8_t* blocks, uint32_t width, uint8_t* out, ptrdiff_t stride,
                   uint32_t rows) {
    constexpr uint32_t kBlockBytes = Format == D3DX_SF_DXT1 ? 8 : 16;
    for (uint32_t bx = 0; bx * 4 < width; ++bx, blocks += kBlockBytes) {
        Dxt1Block colour;
        std::memcpy(&colour, blocks + kBlockBytes - 8, sizeof colour);
        uint32_t palette[4];
        ColourPalette(colour, Format == D3DX_SF_DXT1, palette);
        // The pixels go straight to the target: four words written into a block buffer and
        // read back sixteen bytes at a time would stall each read.
        uint8_t* at = out + size_t{bx} * 16;
        const uint32_t columns = std::min(4u, width - bx * 4);
        auto put = [&](auto pixel) {
            if (columns == 4 && rows == 4) {
                for (uint32_t i = 0; i < 16; ++i) {
                    const uint32_t v = pixel(i);
                    std::memcpy(at + (i / 4) * stride + (i % 4) * 4, &v, 4);
                }
            } else {
                for (uint32_t row = 0; row < rows; ++row) {
                    for (uint32_t col = 0; col < columns; ++col) {
                        const uint32_t v = pixel(row * 4 + col);
                        std::memcpy(at + row * stride + col * 4, &v, 4);
                    }
                }
            }
        };
        if constexpr (Format == D3DX_SF_DXT1) {
            put([&](uint32_t i) { return palette[(colour.indices >> (2 * i)) & 3]; });
        } else if constexpr (Format == D3DX_SF_DXT3) {
            for (uint32_t& p : palette) p &= 0xFFFFFFu;
            uint64_t alphas;
            std::memcpy(&alphas, blocks, 8);
            put([&](uint32_t i) {
                return palette[(colour.indices >> (2 * i)) & 3] |
                       static_cast<uint32_t>((alphas >> (4 * i)) & 15) * 0x11000000u;
            });
        } else {
            for (uint32_t& p : palette) p &= 0xFFFFFFu;
            uint32_t alpha[8];
            AlphaLevels(blocks[0], blocks[1], alpha);
            // One 8-byte load (little-endian, as the block is) and a shift: six bytes copied
            // into a word would stall the load that reads them back.
            uint64_t bits;
            std::memcpy(&bits, blocks, 8);
            bits >>= 16;
            put([&](uint32_t i) {
                return palette[(colour.indices >> (2 * i)) & 3] | alpha[(bits >> (3 * i)) & 7];
            });
        }
    }
}

}  // namespace

void DecodeDxtRow8(const FormatInfo& info, const uint8_t* blocks, uint32_t width, uint8_t* out,
                   ptrdiff_t stride, uint32_t rows) {
    switch (info.format) {
        case D3DX_SF_DXT1:
            return DecodeBlocks8<D3DX_SF_DXT1>(blocks, width, out, stride, rows);
        case D3DX_SF_DXT3:
            return DecodeBlocks8<D3DX_SF_DXT3>(blocks, width, out, stride, rows);
        default:
            return DecodeBlocks8<D3DX_SF_DXT5>(blocks, width, out, stride, rows);
    }
}
