// The DXTn block decoder into A8R8G8B8 words of dxt.cpp, compiled once per instruction set
// (kernel_isa_begin.h): the same source for each. The AVX2 copy looks whole blocks up eight
// pixels at a time (vpermd) instead of one by one.
#include <algorithm>
#include <cstring>

#include "platform/d3dx/engine/isa_kernels.h"
#include "platform/d3dx/engine/dxt.h"
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#include <immintrin.h>
#endif

#include "platform/d3dx/engine/kernel_isa_begin.h"

struct Rgb8 {
    uint32_t r, g, b;
};

inline Rgb8 Expand(uint16_t c) {
    const uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return Rgb8{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

inline uint32_t Word(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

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

// Dxt5Palette's eight levels, shifted into the top byte, without a branch on the block's mode
// (which the data decides, so a branch mispredicts): level i of either mode is
// (w0 a0 + w1 a1 + c) / d.
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// In 16-bit lanes of one vector: both modes' eight levels at once, the weighted sums
// of the endpoint bytes by vpmaddubsw, x / 7 as (x * 9363) >> 16 and x / 5 as (x * 13108) >> 16
// (exact for every x below 13107; the sums stay below 1789), then the block's mode's half moved
// into the top bytes of eight 32-bit lanes.
inline __m256i AlphaLevelWords(const uint8_t* block) {
    uint16_t ends;
    std::memcpy(&ends, block, 2);
    const __m256i weights =
        _mm256_setr_epi8(7, 0, 0, 7, 6, 1, 5, 2, 4, 3, 3, 4, 2, 5, 1, 6,   // eight levels
                         5, 0, 0, 5, 4, 1, 3, 2, 2, 3, 1, 4, 0, 0, 0, 0);  // six, then 0 and 255
    const __m256i add = _mm256_setr_epi16(3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2 + 5 * 255);
    const __m256i mul = _mm256_setr_epi16(9363, 9363, 9363, 9363, 9363, 9363, 9363, 9363, 13108,
                                          13108, 13108, 13108, 13108, 13108, 13108, 13108);
    const __m256i both = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_set1_epi16(static_cast<short>(ends)), weights),
                         add),
        mul);
    const int half = block[0] > block[1] ? 0 : 4;
    const __m256i mode = _mm256_permutevar8x32_epi32(
        both, _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3), _mm256_set1_epi32(half)));
    const __m256i top =
        _mm256_setr_epi8(-1, -1, -1, 0, -1, -1, -1, 2, -1, -1, -1, 4, -1, -1, -1, 6, -1, -1, -1, 8,
                         -1, -1, -1, 10, -1, -1, -1, 12, -1, -1, -1, 14);
    return _mm256_shuffle_epi8(mode, top);
}

inline void AlphaLevels(const uint8_t* block, uint32_t (&alpha)[8]) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(alpha), AlphaLevelWords(block));
}
#else
// The block's mode's levels only: its weights, adds and divisor looked up by the mode (not
// branched on), the divide a multiply by 13108 (/5) or 9363 (/7) and a shift by 16 (exact
// below 13107; the sums stay below 1789).
inline __attribute__((always_inline)) void AlphaLevels(uint32_t a0, uint32_t a1,
                                                       uint32_t (&alpha)[8]) {
    static constexpr uint16_t kW0[2][8] = {{5, 0, 4, 3, 2, 1, 0, 0}, {7, 0, 6, 5, 4, 3, 2, 1}};
    static constexpr uint16_t kW1[2][8] = {{0, 5, 1, 2, 3, 4, 0, 0}, {0, 7, 1, 2, 3, 4, 5, 6}};
    static constexpr uint16_t kAdd[2][8] = {{2, 2, 2, 2, 2, 2, 2, 2 + 5 * 255},  // 0 and 255 last
                                            {3, 3, 3, 3, 3, 3, 3, 3}};
    static constexpr uint32_t kMul[2] = {13108, 9363};
    const auto x0 = static_cast<uint16_t>(a0), x1 = static_cast<uint16_t>(a1);
    const int eight = a0 > a1 ? 1 : 0;
    const uint16_t* w0 = kW0[eight];
    const uint16_t* w1 = kW1[eight];
    const uint16_t* add = kAdd[eight];
    const uint32_t mul = kMul[eight];
    for (int i = 0; i < 8; ++i) {
        const auto sum = static_cast<uint16_t>(w0[i] * x0 + w1[i] * x1 + add[i]);
        alpha[i] = ((sum * mul) >> 16) << 24;
    }
}

inline __attribute__((always_inline)) void AlphaLevels(const uint8_t* block, uint32_t (&alpha)[8]) {
    AlphaLevels(block[0], block[1], alpha);
}
#endif

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// The sixteen words of a whole block, eight at a time: each lane's index shifted out of the
// block's bits and looked up with vpermd, which reads the low three bits of a lane (pal holds
// the colour palette twice, so its two-bit indices need no mask).
template <D3DX_SURFACEFORMAT Format>
inline void StoreBlock(const uint8_t* block, uint32_t colourIndices, __m256i pal, __m256i levels,
                       uint8_t* at, ptrdiff_t stride) {
    const __m256i indices = _mm256_set1_epi32(static_cast<int>(colourIndices));
    __m256i half[2] = {
        _mm256_permutevar8x32_epi32(
            pal, _mm256_srlv_epi32(indices, _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14))),
        _mm256_permutevar8x32_epi32(
            pal, _mm256_srlv_epi32(indices, _mm256_setr_epi32(16, 18, 20, 22, 24, 26, 28, 30)))};
    if constexpr (Format == D3DX_SF_DXT3) {
        const __m256i nibbles = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
        for (int h = 0; h < 2; ++h) {
            uint32_t bits;
            std::memcpy(&bits, block + 4 * h, 4);
            const __m256i a = _mm256_and_si256(
                _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(bits)), nibbles),
                _mm256_set1_epi32(15));
            half[h] = _mm256_or_si256(
                half[h], _mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_slli_epi32(a, 28)));
        }
    } else if constexpr (Format == D3DX_SF_DXT5) {
        const __m256i triples = _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21);
        uint64_t bits;
        std::memcpy(&bits, block, 8);
        bits >>= 16;
        for (int h = 0; h < 2; ++h) {
            const auto part = static_cast<int>((bits >> (24 * h)) & 0xFFFFFF);
            half[h] = _mm256_or_si256(
                half[h], _mm256_permutevar8x32_epi32(
                             levels, _mm256_srlv_epi32(_mm256_set1_epi32(part), triples)));
        }
    }
    for (int h = 0; h < 2; ++h) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * h * stride),
                         _mm256_castsi256_si128(half[h]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + (2 * h + 1) * stride),
                         _mm256_extracti128_si256(half[h], 1));
    }
}

inline __m256i TwicePalette(const uint32_t (&p)[4]) {
    const __m128i one = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(one), one, 1);
}

// v holds channels of `bits` bits in 16-bit lanes: replicated into eight bits.
inline __m256i Widen(__m256i v, int bits) {
    return _mm256_or_si256(_mm256_slli_epi16(v, 8 - bits), _mm256_srli_epi16(v, 2 * bits - 8));
}

// The interpolated colours from endpoint pairs in 16-bit lanes (a in the even lane, b in the odd).
template <D3DX_SURFACEFORMAT Format>
inline __m256i Between(__m256i x, __m256i four) {
    const __m256i swap = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2,
                                          3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    const __m256i other = _mm256_shuffle_epi8(x, swap);
    const __m256i thirds = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_add_epi16(x, x), _mm256_add_epi16(other, _mm256_set1_epi16(1))),
        _mm256_set1_epi16(21846));
    if constexpr (Format != D3DX_SF_DXT1) return thirds;
    return _mm256_blendv_epi8(_mm256_avg_epu16(x, other), thirds, four);
}

// The second halves (colour blocks) of four 16-byte blocks as 64-bit lanes.
inline __m256i SecondHalves(const uint8_t* at) {
    return _mm256_permute4x64_epi64(
        _mm256_unpackhi_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32))),
        0xD8);
}

// The colour palettes of eight whole blocks at once, in 16-bit lanes: both endpoints of a block
// side by side (R5G6B5 widened to 8 bits by bit replication), the interpolated pair from each
// lane and its neighbour (the lanes swapped: (2 a + b + 1) / 3 in one, (a + 2 b + 1) / 3 in the
// other, the divide by 3 a high-half multiply by 21846, exact below 32768); for DXT1's
// three-colour blocks (c0 <= c1) the rounded mean and transparent black. Out: the palettes of
// blocks 0 and 2, 1 and 3, 4 and 6, 5 and 7, one block in each 128-bit lane.
template <D3DX_SURFACEFORMAT Format>
inline void EightPalettes(const uint8_t* blocks, __m256i (&out)[4]) {
    __m256i lo, hi;  // the colour halves of blocks 0-3 and 4-7 as 64-bit lanes
    if constexpr (Format == D3DX_SF_DXT1) {
        lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks));
        hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks + 32));
    } else {
        lo = SecondHalves(blocks);
        hi = SecondHalves(blocks + 64);
    }
    // The endpoint words, blocks 0, 1, 4, 5 in the low 128-bit lane and 2, 3, 6, 7 in the high.
    const __m256i e = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), 0x88));
    const __m256i r = Widen(_mm256_srli_epi16(e, 11), 5);
    const __m256i g = Widen(_mm256_and_si256(_mm256_srli_epi16(e, 5), _mm256_set1_epi16(63)), 6);
    const __m256i b = Widen(_mm256_and_si256(e, _mm256_set1_epi16(31)), 5);
    const __m256i four = Format == D3DX_SF_DXT1
                             ? _mm256_cmpgt_epi32(_mm256_and_si256(e, _mm256_set1_epi32(0xFFFF)),
                                                  _mm256_srli_epi32(e, 16))
                             : _mm256_set1_epi32(-1);
    const __m256i alpha = _mm256_set1_epi16(Format == D3DX_SF_DXT1 ? 0xFF00 : 0);
    const __m256i gbEnds = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    const __m256i arEnds = _mm256_or_si256(r, alpha);
    // Transparent black in the second interpolated lane of a three-colour block.
    const __m256i black =
        _mm256_andnot_si256(four, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)));
    const __m256i gbMid = _mm256_andnot_si256(
        black,
        _mm256_or_si256(_mm256_slli_epi16(Between<Format>(g, four), 8), Between<Format>(b, four)));
    const __m256i arMid =
        _mm256_andnot_si256(black, _mm256_or_si256(Between<Format>(r, four), alpha));
    // Words: per 128-bit lane, the first two blocks' (unpacklo) and the last two's (unpackhi).
    const __m256i ends01 = _mm256_unpacklo_epi16(gbEnds, arEnds);
    const __m256i ends45 = _mm256_unpackhi_epi16(gbEnds, arEnds);
    const __m256i mid01 = _mm256_unpacklo_epi16(gbMid, arMid);
    const __m256i mid45 = _mm256_unpackhi_epi16(gbMid, arMid);
    out[0] = _mm256_unpacklo_epi64(ends01, mid01);  // blocks 0 and 2
    out[1] = _mm256_unpackhi_epi64(ends01, mid01);  // blocks 1 and 3
    out[2] = _mm256_unpacklo_epi64(ends45, mid45);  // blocks 4 and 6
    out[3] = _mm256_unpackhi_epi64(ends45, mid45);  // blocks 5 and 7
}
#endif

// One row of blocks of one format; the palettes of alpha are pre-shifted into the top byte,
// so each pixel is one or of two table entries.
template <D3DX_SURFACEFORMAT Format>
inline void DecodeBlocks8(const uint8_t* blocks, uint32_t width, uint8_t* out, ptrdiff_t stride,
                          uint32_t rows) {
    constexpr uint32_t kBlockBytes = Format == D3DX_SF_DXT1 ? 8 : 16;
    uint32_t bx = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    if (rows == 4) {
        for (; bx * 4 + 32 <= width; bx += 8, blocks += 8 * kBlockBytes) {
            __m256i pairs[4];
            EightPalettes<Format>(blocks, pairs);
            for (uint32_t k = 0; k < 8; ++k) {
                // Block k's palette is in pairs[(k & 1) + (k & 4) / 2], low lane for k & 2 == 0.
                const __m256i pair = pairs[(k & 1) + (k & 4) / 2];
                const __m256i pal = (k & 2) == 0 ? _mm256_permute4x64_epi64(pair, 0x44)
                                                 : _mm256_permute4x64_epi64(pair, 0xEE);
                const uint8_t* block = blocks + k * kBlockBytes;
                uint32_t indices;
                std::memcpy(&indices, block + kBlockBytes - 4, 4);
                const __m256i levels =
                    Format == D3DX_SF_DXT5 ? AlphaLevelWords(block) : _mm256_setzero_si256();
                StoreBlock<Format>(block, indices, pal, levels, out + size_t{bx + k} * 16, stride);
            }
        }
    }
#endif
    for (; bx * 4 < width; ++bx, blocks += kBlockBytes) {
        Dxt1Block colour;
        std::memcpy(&colour, blocks + kBlockBytes - 8, sizeof colour);
        uint32_t palette[4];
        ColourPalette(colour, Format == D3DX_SF_DXT1, palette);
        uint32_t alpha[8] = {};
        if constexpr (Format != D3DX_SF_DXT1) {
            for (uint32_t& p : palette) p &= 0xFFFFFFu;
        }
        if constexpr (Format == D3DX_SF_DXT5) AlphaLevels(blocks, alpha);
        // The pixels go straight to the target: four words written into a block buffer and
        // read back sixteen bytes at a time would stall each read.
        uint8_t* at = out + size_t{bx} * 16;
        const uint32_t columns = std::min(4u, width - bx * 4);
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
        if (columns == 4 && rows == 4) {
            StoreBlock<Format>(blocks, colour.indices, TwicePalette(palette),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha)), at,
                               stride);
            continue;
        }
#endif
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
            uint64_t alphas;
            std::memcpy(&alphas, blocks, 8);
            put([&](uint32_t i) {
                return palette[(colour.indices >> (2 * i)) & 3] |
                       static_cast<uint32_t>((alphas >> (4 * i)) & 15) * 0x11000000u;
            });
        } else {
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

void DecodeDxtRow8(D3DX_SURFACEFORMAT format, const uint8_t* blocks, uint32_t width, uint8_t* out,
                   ptrdiff_t stride, uint32_t rows) {
    switch (format) {
        case D3DX_SF_DXT1:
            return DecodeBlocks8<D3DX_SF_DXT1>(blocks, width, out, stride, rows);
        case D3DX_SF_DXT3:
            return DecodeBlocks8<D3DX_SF_DXT3>(blocks, width, out, stride, rows);
        default:
            return DecodeBlocks8<D3DX_SF_DXT5>(blocks, width, out, stride, rows);
    }
}

#include "platform/d3dx/engine/kernel_isa_end.h"
