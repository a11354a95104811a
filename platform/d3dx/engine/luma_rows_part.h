// The luminance row kernels of packed_kernels_body.h: the general weighted sum with the plan's
// divide, the 16-bit form for 8-bit RGB words and, in the AVX2 copy, the single-precision
// quotients of eight pixels at a time. Included by that body inside its instruction set's
// namespace, after Load and Store; it includes nothing of its own.

template <int SB, int TB, class Word>
void LumaRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const FieldPlan alpha = p.field[3];
    const uint32_t constant = p.constant;
    const LumaPlan& l = p.luma;
    const uint32_t s0 = l.from[0], s1 = l.from[1], s2 = l.from[2];
    const uint32_t m0 = l.mask[0], m1 = l.mask[1], m2 = l.mask[2];
    const auto w0 = static_cast<Word>(l.weight[0]), w1 = static_cast<Word>(l.weight[1]),
               w2 = static_cast<Word>(l.weight[2]), add = static_cast<Word>(l.add),
               mul = static_cast<Word>(l.div.mul);
    const uint32_t pre = l.div.pre, shift = l.div.shift, to = l.to;
    for (size_t x = 0; x < width; ++x) {
        const uint32_t v = Load<SB>(in + x * SB);
        const Word sum =
            w0 * ((v >> s0) & m0) + w1 * ((v >> s1) & m1) + w2 * ((v >> s2) & m2) + add;
        const auto lum = static_cast<uint32_t>(((sum >> pre) * mul) >> shift);
        const uint32_t a =
            ((((v >> alpha.from) & alpha.mask) * alpha.mul + alpha.add) >> alpha.shift) << alpha.to;
        Store<TB>(out + x * TB, constant | a | lum << to);
    }
}

// Luminance from 32-bit words with 8-bit red, green and blue in bytes 2, 1 and 0 into an 8-bit
// luminance (and, for a two-byte target, the alpha byte or all ones above it), all in 16-bit
// lanes: the plan's estimate (within one of the quotient), then the exact remainder
// sum - divisor * estimate as a wrapping 16-bit difference, which moves the estimate by one where
// it falls outside [0, divisor). The weights are read from the plan, so they stay multiplies.
// For the plans TakesLumaWords accepts.
template <int TB>
void LumaWordsRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                  uint32_t width) {
    const LumaPlan& l = p.luma;
    const auto wr = static_cast<uint16_t>(l.weight[0]), wg = static_cast<uint16_t>(l.weight[1]),
               wb = static_cast<uint16_t>(l.weight[2]), add = static_cast<uint16_t>(l.add),
               div = static_cast<uint16_t>(l.divisor);
    const uint16_t er = l.estimate[0], eg = l.estimate[1], eb = l.estimate[2], eadd = l.estimateAdd;
    const auto alpha = static_cast<uint16_t>(p.field[3].mask != 0 ? 0xFF00u : 0u);
    const auto constant = static_cast<uint16_t>(p.constant);
    for (size_t x = 0; x < width; ++x) {
        uint16_t lo, hi;
        std::memcpy(&lo, in + 4 * x, 2);
        std::memcpy(&hi, in + 4 * x + 2, 2);
        const auto b = static_cast<uint16_t>(lo & 255), g = static_cast<uint16_t>(lo >> 8),
                   r = static_cast<uint16_t>(hi & 255);
        const auto guess =
            static_cast<uint16_t>(static_cast<uint16_t>(er * r + eg * g + eb * b + eadd) >> 8);
        const auto rem = static_cast<int16_t>(
            static_cast<uint16_t>(wr * r + wg * g + wb * b + add - div * guess));
        const auto lum =
            static_cast<uint16_t>(guess + (rem >= static_cast<int16_t>(div)) - (rem < 0));
        if constexpr (TB == 1) {
            out[x] = static_cast<uint8_t>(lum);
        } else {
            const auto o = static_cast<uint16_t>((hi & alpha) | constant | lum);
            std::memcpy(out + 2 * x, &o, 2);
        }
    }
}

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// Luminance from 32-bit pixels of byte-aligned 8-bit channels in AVX2, for the plans
// TakesLumaLanes accepts (weights s * kLumaWeight, add = divisor / 2, sums below 2^22).
// The weighted sum w = s (2125 R + 7154 G + 721 B) is three instructions: a byte shuffle makes
// each pixel's bytes B, G, R, G; vpmaddubsw multiplies them by 7, 118, 17, -40 and adds pairs
// into the 16-bit 7 B + 118 G (at most 31875) and 17 R - 40 G (in [-10200, 4335]), both clear
// of its saturation; vpmaddwd adds those times 103 s and 125 s: 721 B + (12154 - 5000) G +
// 2125 R. Then floor((w + divisor / 2) / divisor), the nearest integer to w / divisor with
// halves up, is the float w (exact below 2^24) times the plan's lumaInverse, converted to the
// nearest integer: see LumaPlan::lumaInverse for why that is exact in round-to-nearest. The
// rows check the rounding mode once and take LumaRow's integer divide in any other.
struct LumaLanes {
    explicit LumaLanes(const LumaPlan& l) {
        alignas(32) int8_t select[32];
        for (int i = 0; i < 32; i += 4) {
            const int at = i % 16;  // vpshufb picks within each 128-bit half
            select[i] = static_cast<int8_t>(at + l.from[2] / 8);
            select[i + 1] = static_cast<int8_t>(at + l.from[1] / 8);
            select[i + 2] = static_cast<int8_t>(at + l.from[0] / 8);
            select[i + 3] = static_cast<int8_t>(at + l.from[1] / 8);
        }
        order = _mm256_load_si256(reinterpret_cast<const __m256i*>(select));
        bytes = _mm256_set1_epi32(static_cast<int>(7u | 118u << 8 | 17u << 16 | 0xD8u << 24));
        const auto s = static_cast<uint32_t>(l.weight[0] / kLumaWeight[0]);
        words = _mm256_set1_epi32(static_cast<int>(103 * s | 125 * s << 16));
        inverse = _mm256_set1_ps(l.lumaInverse);
    }
    // Eight quotients in 32-bit lanes.
    __m256i Quotients8(__m256i v) const {
        const __m256i pairs = _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, order), bytes);
        const __m256i w = _mm256_madd_epi16(pairs, words);
        return _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(w), inverse));
    }
    // Sixteen quotients in 16-bit lanes (of the eight pixels of v0, then the eight of v1): per
    // 128-bit lane pixels 0-3 and 8-11, then 4-7 and 12-15.
    __m256i Quotients(__m256i v0, __m256i v1) const {
        return _mm256_packus_epi32(Quotients8(v0), Quotients8(v1));
    }
    __m256i Quotients(const uint8_t* at) const {
        return Quotients(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)));
    }
    __m256i order, bytes, words;
    __m256 inverse;
};

// Whether the vector conversions round to nearest (MXCSR rounding control 0), which the
// quotients need.
inline bool RoundsToNearest() { return (_mm_getcsr() & 0x6000u) == 0; }

// A row shorter than a vector step, or any row while the rounding mode is not to nearest: the
// plan's divide in 32 or 64 bits, one pixel at a time.
template <int TB>
void LumaTail(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
              uint32_t width) {
    if (p.luma.div.fits32) {
        LumaRow<4, TB, uint32_t>(p, in, out, width);
    } else {
        LumaRow<4, TB, uint64_t>(p, in, out, width);
    }
}

// 32 pixels a step. A row that is not a whole number of steps ends with a step that overlaps the
// one before; a row shorter than a step is LumaTail's.
void LumaBytesRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                  uint32_t width) {
    if (width < 16 || !RoundsToNearest()) return LumaTail<1>(p, in, out, width);
    const LumaLanes lanes(p.luma);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto step32 = [&](size_t x) {
        const __m256i bytes =
            _mm256_packus_epi16(lanes.Quotients(in + x * 4), lanes.Quotients(in + x * 4 + 64));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permutevar8x32_epi32(bytes, order));
    };
    auto step16 = [&](size_t x) {
        const __m256i q = lanes.Quotients(in + x * 4);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(q, q), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
    };
    if (width >= 32) {
        size_t x = 0;
        for (; x + 32 <= width; x += 32) step32(x);
        if (x < width) step32(width - 32);
    } else {
        step16(0);
        if (width > 16) step16(width - 16);
    }
}

// Sixteen pixels a step: the quotients, with the top halves of the source words (alpha and red)
// packed alike and masked to the alpha byte, or the constant. A row ends as LumaBytesRow's do.
void LumaAlphaWordsRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                       uint32_t width) {
    if (width < 16 || !RoundsToNearest()) return LumaTail<2>(p, in, out, width);
    const LumaLanes lanes(p.luma);
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(p.field[3].mask != 0 ? 0xFF00 : 0));
    const __m256i constant = _mm256_set1_epi16(static_cast<short>(p.constant));
    auto step16 = [&](size_t x) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4 + 32));
        const __m256i high =
            _mm256_packus_epi32(_mm256_srli_epi32(v0, 16), _mm256_srli_epi32(v1, 16));
        const __m256i words = _mm256_or_si256(
            _mm256_or_si256(lanes.Quotients(v0, v1), _mm256_and_si256(high, alpha)), constant);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 2),
                            _mm256_permute4x64_epi64(words, 0xD8));
    };
    size_t x = 0;
    for (; x + 16 <= width; x += 16) step16(x);
    if (x < width) step16(width - 16);
}
#endif
