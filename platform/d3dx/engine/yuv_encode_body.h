// The row kernel from 32-bit RGB words into YUY2/UYVY of yuv_kernels.cpp, included once per
// instruction set inside its own namespace (kernels_portable, kernels_avx2). A branch-free loop
// over whole macropixels, so it vectorises; the odd-width tail repeats the last pixel.
// Nothing here includes a header; the including file provides <cstring>.

inline int32_t Luma(uint32_t w) {
    return static_cast<int32_t>(299 * ((w >> 16) & 255) + 587 * ((w >> 8) & 255) + 114 * (w & 255));
}

// floor(x / d) for an integer 0 <= x < 2^31 held in a double, with inverse = 1 / d.
inline int32_t Quotient(double x, double inverse) {
    return static_cast<int32_t>((x + 0.5) * inverse);
}

inline uint32_t Macropixel(uint32_t w0, uint32_t w1, uint32_t y0Shift, uint32_t uShift,
                           uint32_t y1Shift, uint32_t vShift) {
    constexpr double kInvY = 1.0 / 85000, kInvU = 1.0 / 225930, kInvV = 1.0 / 357510;
    const int32_t n0 = Luma(w0), n1 = Luma(w1);
    const int32_t sb = 1000 * static_cast<int32_t>((w0 & 255) + (w1 & 255)) - (n0 + n1);
    const int32_t sr =
        1000 * static_cast<int32_t>(((w0 >> 16) & 255) + ((w1 >> 16) & 255)) - (n0 + n1);
    const int32_t y0 = Quotient(73.0 * n0 + 1402500, kInvY);
    const int32_t y1 = Quotient(73.0 * n1 + 1402500, kInvY);
    const double xu = 56.0 * sb + 29032005, xv = 112.0 * sr + 45940035;
    const int32_t u = Quotient(xu > 0 ? xu : 0.0, kInvU), v = Quotient(xv > 0 ? xv : 0.0, kInvV);
    return static_cast<uint32_t>(y0) << y0Shift |
           static_cast<uint32_t>(u < 255 ? u : 255) << uShift |
           static_cast<uint32_t>(y1) << y1Shift |
           static_cast<uint32_t>(v < 255 ? v : 255) << vShift;
}

void WordsToYuv(const FormatInfo& target, const uint8_t* __restrict words, uint32_t width,
                uint8_t* __restrict row) {
    const uint32_t y0Shift = target.r.shift, uShift = target.g.shift, y1Shift = target.b.shift,
                   vShift = target.a.shift;
    const size_t pairs = width / 2;
    for (size_t k = 0; k < pairs; ++k) {
        uint32_t w0, w1;
        std::memcpy(&w0, words + k * 8, 4);
        std::memcpy(&w1, words + k * 8 + 4, 4);
        const uint32_t word = Macropixel(w0, w1, y0Shift, uShift, y1Shift, vShift);
        std::memcpy(row + k * 4, &word, 4);
    }
    if (width % 2 != 0) {  // the padding pixel repeats the last
        uint32_t w;
        std::memcpy(&w, words + pairs * 8, 4);
        const uint32_t word = Macropixel(w, w, y0Shift, uShift, y1Shift, vShift);
        std::memcpy(row + pairs * 4, &word, 4);
    }
}
