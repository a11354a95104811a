// The YUV row kernels of yuv_kernels.cpp, included once per instruction set inside its own
// namespace (kernels_portable, kernels_avx2). Branch-free loops over whole macropixels, so
// they vectorise; the odd-width tail goes through the same code with a one-pixel pair.
// Nothing here includes a header; the including file provides <algorithm> and <cstring>.

inline int32_t Luma(uint32_t w) {
    return static_cast<int32_t>(299 * ((w >> 16) & 255) + 587 * ((w >> 8) & 255) + 114 * (w & 255));
}

// floor(x / d) for an integer 0 <= x < 2^31 held in a double, with inverse = 1 / d.
inline int32_t Quotient(double x, double inverse) {
    return static_cast<int32_t>((x + 0.5) * inverse);
}

// round(255 clamp(t / d)) for an integer t.
inline uint32_t Unit(double t, double d, double inverse) {
    const double low = t > 0 ? t : 0.0;
    const double clamped = low < d ? low : d;
    return static_cast<uint32_t>(Quotient(255 * clamped + d / 2, inverse));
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

inline uint32_t Pixel(double y, double rv, double gc, double bu, uint32_t alpha) {
    constexpr double kD = 49056000, kInvD = 1.0 / kD, kDg = 28795872000.0, kInvDg = 1.0 / kDg;
    const double luma = 224000 * y;
    return alpha | Unit(luma + rv, kD, kInvD) << 16 | Unit(131488000 * y - gc, kDg, kInvDg) << 8 |
           Unit(luma + bu, kD, kInvD);
}

void YuvToWords(const FormatInfo& source, const uint8_t* __restrict row, uint32_t width,
                uint32_t alpha, uint8_t* __restrict words) {
    const uint32_t y0Shift = source.r.shift, uShift = source.g.shift, y1Shift = source.b.shift,
                   vShift = source.a.shift;
    auto decode = [&](uint32_t word, uint32_t& p0, uint32_t& p1) {
        const double u = static_cast<double>(static_cast<int32_t>((word >> uShift) & 255) - 128);
        const double v = static_cast<double>(static_cast<int32_t>((word >> vShift) & 255) - 128);
        const double rv = 307038 * v, bu = 388068 * u, gc = 91804362 * v + 44239752 * u;
        const double y0 = static_cast<double>(static_cast<int32_t>((word >> y0Shift) & 255) - 16);
        const double y1 = static_cast<double>(static_cast<int32_t>((word >> y1Shift) & 255) - 16);
        p0 = Pixel(y0, rv, gc, bu, alpha);
        p1 = Pixel(y1, rv, gc, bu, alpha);
    };
    const size_t pairs = width / 2;
    for (size_t k = 0; k < pairs; ++k) {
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
