// The row kernel from YUY2/UYVY into 32-bit RGB words of yuv_kernels.cpp, included once per
// instruction set inside its own namespace (kernels_portable, kernels_avx2); the AVX2 copy
// (ENUMFORMATS_YUV_AVX2) adds a step of eight macropixels. Nothing here includes a header; the
// including file provides <cstring> (and <immintrin.h> for the AVX2 copy).

// Back to R, G, B in 32-bit integers. With y = Y - 16, u = U - 128, v = V - 128, each channel
// round(255 clamp(t / d)) is clamp(floor(x / e), 0, 255) for a linear x (the clamp commutes
// with the monotone rounding, whose ends give 0 and 255):
//  - R: x = 1904000 y + 2609823 v + 817600, e = 1635200; B the same with 3298578 u;
//  - G: floor((1117648000 y - X) / 959862400), X = 780337077 v + 376037892 u - 479931200,
//    is floor((8731625 y - C) / 7498925) with C = ceil(X / 128) = A + ceil(a / 128),
//    A = 6096383 v + 2937796 u - 3749463, a = 53 v + 4 u + 64 (X = 128 A + a). With
//    C = 7498925 Cq + Cr, 0 <= Cr < 7498925, G = floor((8731625 y - Cr) / 7498925) - Cq.
// Every x fits int32 and every quotient is small, so FloorDiv below is exact.

// floor(x / d) for |x| < 2^31 and a quotient below 2^10: the float estimate is within one
// of it on any float unit (x87 included), and one step on the remainder corrects it.
inline int32_t FloorDiv(int32_t x, int32_t d, float inverse) {
    const int32_t q = static_cast<int32_t>(static_cast<float>(x) * inverse);
    const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(x) -
                                           static_cast<uint32_t>(q) * static_cast<uint32_t>(d));
    return q + (r >= d) - (r < 0);
}

inline uint32_t Clamp255(int32_t v) {
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint32_t Pixel(int32_t y, int32_t rv, int32_t bu, int32_t gs, int32_t gq, uint32_t alpha) {
    constexpr int32_t kE = 1635200, kEg = 7498925;
    constexpr float kInvE = 1.0f / kE, kInvEg = 1.0f / kEg;
    const int32_t luma = 1904000 * y;
    return alpha | Clamp255(FloorDiv(luma + rv, kE, kInvE)) << 16 |
           Clamp255(FloorDiv(8731625 * y - gs, kEg, kInvEg) - gq) << 8 |
           Clamp255(FloorDiv(luma + bu, kE, kInvE));
}

#ifdef ENUMFORMATS_YUV_AVX2
// FloorDiv in eight 32-bit lanes.
inline __m256i FloorDiv8(__m256i x, int32_t d, float inverse) {
    const __m256i q =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(inverse)));
    const __m256i r = _mm256_sub_epi32(x, _mm256_mullo_epi32(q, _mm256_set1_epi32(d)));
    return _mm256_add_epi32(_mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, _mm256_set1_epi32(d - 1))),
                            _mm256_cmpgt_epi32(_mm256_setzero_si256(), r));
}

inline __m256i Clamp255x8(__m256i v) {
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

inline __m256i Mul8(__m256i a, int32_t b) { return _mm256_mullo_epi32(a, _mm256_set1_epi32(b)); }

inline __m256i Field8(__m256i w, uint32_t shift, int32_t bias) {
    return _mm256_sub_epi32(
        _mm256_and_si256(_mm256_srl_epi32(w, _mm_cvtsi32_si128(static_cast<int>(shift))),
                         _mm256_set1_epi32(255)),
        _mm256_set1_epi32(bias));
}

inline __m256i Pixel8(__m256i y, __m256i rv, __m256i bu, __m256i gs, __m256i gq, __m256i alpha) {
    constexpr int32_t kE = 1635200, kEg = 7498925;
    constexpr float kInvE = 1.0f / kE, kInvEg = 1.0f / kEg;
    const __m256i luma = Mul8(y, 1904000);
    const __m256i r = Clamp255x8(FloorDiv8(_mm256_add_epi32(luma, rv), kE, kInvE));
    const __m256i g = Clamp255x8(
        _mm256_sub_epi32(FloorDiv8(_mm256_sub_epi32(Mul8(y, 8731625), gs), kEg, kInvEg), gq));
    const __m256i b = Clamp255x8(FloorDiv8(_mm256_add_epi32(luma, bu), kE, kInvE));
    return _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(r, 16)),
                           _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
}

// Eight macropixels (32 bytes) into sixteen words, as Pixel and YuvToWords's decode do.
inline void YuvToWords8(const uint8_t* in, const uint32_t shifts[4], __m256i alpha, uint8_t* out) {
    constexpr int32_t kEg = 7498925;
    constexpr float kInvEg = 1.0f / kEg;
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i y0 = Field8(w, shifts[0], 16), u = Field8(w, shifts[1], 128),
                  y1 = Field8(w, shifts[2], 16), v = Field8(w, shifts[3], 128);
    const __m256i rv = _mm256_add_epi32(Mul8(v, 2609823), _mm256_set1_epi32(817600));
    const __m256i bu = _mm256_add_epi32(Mul8(u, 3298578), _mm256_set1_epi32(817600));
    const __m256i small =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(Mul8(v, 53), _mm256_slli_epi32(u, 2)),
                                           _mm256_set1_epi32(64 + 127)),
                          7);
    const __m256i c = _mm256_add_epi32(_mm256_add_epi32(Mul8(v, 6096383), Mul8(u, 2937796)),
                                       _mm256_add_epi32(small, _mm256_set1_epi32(-3749463)));
    const __m256i gq = FloorDiv8(c, kEg, kInvEg);
    const __m256i gs = _mm256_sub_epi32(c, Mul8(gq, kEg));
    const __m256i p0 = Pixel8(y0, rv, bu, gs, gq, alpha), p1 = Pixel8(y1, rv, bu, gs, gq, alpha);
    // Interleave: per 128-bit lane p0[0] p1[0] p0[1] p1[1] ..., then put lanes in order.
    const __m256i lo = _mm256_unpacklo_epi32(p0, p1), hi = _mm256_unpackhi_epi32(p0, p1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
}
#endif

void YuvToWords(const FormatInfo& source, const uint8_t* __restrict row, uint32_t width,
                uint32_t alpha, uint8_t* __restrict words) {
    const uint32_t y0Shift = source.r.shift, uShift = source.g.shift, y1Shift = source.b.shift,
                   vShift = source.a.shift;
    auto decode = [&](uint32_t word, uint32_t& p0, uint32_t& p1) {
        const uint32_t ub = (word >> uShift) & 255, vb = (word >> vShift) & 255;
        const int32_t u = static_cast<int32_t>(ub) - 128, v = static_cast<int32_t>(vb) - 128;
        const int32_t c = 6096383 * v + 2937796 * u - 3749463 + ((53 * v + 4 * u + 64 + 127) >> 7);
        const int32_t gq = FloorDiv(c, 7498925, 1.0f / 7498925);
        const int32_t gs = c - gq * 7498925;
        const int32_t rv = 2609823 * v + 817600, bu = 3298578 * u + 817600;
        const int32_t y0 = static_cast<int32_t>((word >> y0Shift) & 255) - 16;
        const int32_t y1 = static_cast<int32_t>((word >> y1Shift) & 255) - 16;
        p0 = Pixel(y0, rv, bu, gs, gq, alpha);
        p1 = Pixel(y1, rv, bu, gs, gq, alpha);
    };
    const size_t pairs = width / 2;
    size_t k = 0;
#ifdef ENUMFORMATS_YUV_AVX2
    const uint32_t shifts[4] = {y0Shift, uShift, y1Shift, vShift};
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(alpha));
    for (; k + 8 <= pairs; k += 8) YuvToWords8(row + k * 4, shifts, alphas, words + k * 8);
#endif
    for (; k < pairs; ++k) {
        uint32_t word, p0, p1;
        std::memcpy(&word, row + k * 4, 4);
        decode(word, p0, p1);
        std::memcpy(words + k * 8, &p0, 4);
        std::memcpy(words + k * 8 + 4, &p1, 4);
    }
    if (width % 2 != 0) {  // the last macropixel's second pixel is padding
        uint32_t word, p0, p1;
        std::memcpy(&word, row + pairs * 4, 4);
        decode(word, p0, p1);
        std::memcpy(words + pairs * 8, &p0, 4);
    }
}
