// The DXTn block decoder into A8R8G8B8 words of dxt.cpp, included once per instruction set
// inside its own namespace (kernels_portable, kernels_avx2): the same source, compiled for
// each. With ENUMFORMATS_DXT_AVX2 defined, whole blocks are looked up eight pixels at a time
// (vpermd) instead of one by one. Nothing here includes a header; the including file provides
// <algorithm>, <cstring>, dxt.h and, for AVX2, <immintrin.h>.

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
// (w0 a0 + w1 a1 + c) / d, both computed in 16-bit lanes and one kept.
#ifdef ENUMFORMATS_DXT_AVX2
// The same in eight 32-bit lanes; x / 7 is (x * 9363) >> 16 and x / 5 is (x * 13108) >> 16 for
// every x below 2048 (the sums stay below 1789).
inline void AlphaLevels(uint32_t a0, uint32_t a1, uint32_t (&alpha)[8]) {
    const __m256i x0 = _mm256_set1_epi32(static_cast<int>(a0));
    const __m256i x1 = _mm256_set1_epi32(static_cast<int>(a1));
    auto level = [&](__m256i w0, __m256i w1, __m256i add, int mul) {
        const __m256i sum = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(w0, x0), _mm256_mullo_epi32(w1, x1)), add);
        return _mm256_srli_epi32(_mm256_mullo_epi32(sum, _mm256_set1_epi32(mul)), 16);
    };
    const __m256i eight =
        level(_mm256_setr_epi32(7, 0, 6, 5, 4, 3, 2, 1), _mm256_setr_epi32(0, 7, 1, 2, 3, 4, 5, 6),
              _mm256_set1_epi32(3), 9363);
    const __m256i six =
        level(_mm256_setr_epi32(5, 0, 4, 3, 2, 1, 0, 0), _mm256_setr_epi32(0, 5, 1, 2, 3, 4, 0, 0),
              _mm256_setr_epi32(2, 2, 2, 2, 2, 2, 2, 2 + 5 * 255), 13108);
    const __m256i levels = a0 > a1 ? eight : six;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(alpha), _mm256_slli_epi32(levels, 24));
}
#else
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
#endif

#ifdef ENUMFORMATS_DXT_AVX2
// The sixteen words of a whole block, eight at a time: each lane's index shifted out of the
// block's bits and looked up with vpermd, which reads the low three bits of a lane (the colour
// palette is repeated, so its two-bit indices need no mask).
template <D3DX_SURFACEFORMAT Format>
inline void StoreBlock(const uint8_t* block, const Dxt1Block& colour, const uint32_t (&palette)[4],
                       const uint32_t (&alpha)[8], uint8_t* at, ptrdiff_t stride) {
    const __m256i pal = _mm256_setr_epi32(
        static_cast<int>(palette[0]), static_cast<int>(palette[1]), static_cast<int>(palette[2]),
        static_cast<int>(palette[3]), static_cast<int>(palette[0]), static_cast<int>(palette[1]),
        static_cast<int>(palette[2]), static_cast<int>(palette[3]));
    const __m256i indices = _mm256_set1_epi32(static_cast<int>(colour.indices));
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
        const __m256i levels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha));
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
#endif

// One row of blocks of one format; the palettes of alpha are pre-shifted into the top byte,
// so each pixel is one or of two table entries.
template <D3DX_SURFACEFORMAT Format>
inline void DecodeBlocks8(const uint8_t* blocks, uint32_t width, uint8_t* out, ptrdiff_t stride,
                          uint32_t rows) {
    constexpr uint32_t kBlockBytes = Format == D3DX_SF_DXT1 ? 8 : 16;
    for (uint32_t bx = 0; bx * 4 < width; ++bx, blocks += kBlockBytes) {
        Dxt1Block colour;
        std::memcpy(&colour, blocks + kBlockBytes - 8, sizeof colour);
        uint32_t palette[4];
        ColourPalette(colour, Format == D3DX_SF_DXT1, palette);
        uint32_t alpha[8] = {};
        if constexpr (Format != D3DX_SF_DXT1) {
            for (uint32_t& p : palette) p &= 0xFFFFFFu;
        }
        if constexpr (Format == D3DX_SF_DXT5) AlphaLevels(blocks[0], blocks[1], alpha);
        // The pixels go straight to the target: four words written into a block buffer and
        // read back sixteen bytes at a time would stall each read.
        uint8_t* at = out + size_t{bx} * 16;
        const uint32_t columns = std::min(4u, width - bx * 4);
#ifdef ENUMFORMATS_DXT_AVX2
        if (columns == 4 && rows == 4) {
            StoreBlock<Format>(blocks, colour, palette, alpha, at, stride);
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

void DecodeRow8(D3DX_SURFACEFORMAT format, const uint8_t* blocks, uint32_t width, uint8_t* out,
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
