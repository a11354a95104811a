// The fixed-layout row kernels of packed_kernels_body.h (32-bit words with the 16-bit RGB rows,
// both ways). Included by that body inside its instruction set's namespace; it includes nothing
// of its own.

// Kernels for fixed layouts: the widths and shifts of a table row's r, g, b, a as template
// parameters, so every shift, mask and rescale is a constant. Each field lies within one
// 16-bit half of its pixel: the work is done in 16-bit lanes, the halves read and written as
// 16-bit words.
template <int Bytes, int RB, int RS, int GB, int GS, int BB, int BS, int AB, int AS>
struct Layout {
    static constexpr int kBytes = Bytes;
    static constexpr int kBits[4] = {RB, GB, BB, AB};
    static constexpr int kShift[4] = {RS, GS, BS, AS};
    static_assert(RS / 16 == (RS + RB - 1) / 16 && GS / 16 == (GS + GB - 1) / 16 &&
                      BS / 16 == (BS + BB - 1) / 16 && AS / 16 == (AS + AB - 1) / 16,
                  "a field within one 16-bit half");
};

// Target channel C from the source's halves into the target's: the source field rescaled
// (Rescale16, found at compile time), an alpha the source lacks all ones, a colour it lacks 0.
template <int C, class S, class T>
inline void LayoutField(const uint16_t (&in)[2], uint16_t (&out)[2]) {
    constexpr int sb = S::kBits[C], tb = T::kBits[C], ss = S::kShift[C], ts = T::kShift[C];
    if constexpr (tb != 0 && sb == 0 && C == 3) {
        out[ts / 16] = static_cast<uint16_t>(out[ts / 16] | ((1u << tb) - 1) << (ts % 16));
    } else if constexpr (tb != 0 && sb != 0) {
        constexpr Rescale16 r = MakeRescale16(sb, tb);
        static_assert(r.valid, "every pair of widths up to 8 bits has a 16-bit rescale");
        auto v = static_cast<uint16_t>((in[ss / 16] >> (ss % 16)) & ((1u << sb) - 1));
        if constexpr (sb != tb)
            v = static_cast<uint16_t>(static_cast<uint16_t>(v * r.mul + r.add) >> r.shift);
        out[ts / 16] = static_cast<uint16_t>(out[ts / 16] | v << (ts % 16));
    }
}

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// A vector of sixteen lanes of v whose value the compiler does not see: it keeps a multiply by it
// one vpmullw instead of spelling it as shifts, subtractions and additions (four instructions).
inline __m256i Opaque16(uint16_t v) {
    __m256i m = _mm256_set1_epi16(static_cast<short>(v));
    __asm__("" : "+x"(m));
    return m;
}

// LayoutField for sixteen pixels at once: each half of the source (h[0] the low 16 bits of every
// pixel, h[1] the high) and of the target (o[0], o[1]) as sixteen 16-bit lanes, the same
// multiply, add and shift per lane.
template <int C, class S, class T>
inline void LayoutField16(const __m256i (&h)[2], __m256i (&o)[2]) {
    constexpr int sb = S::kBits[C], tb = T::kBits[C], ss = S::kShift[C], ts = T::kShift[C];
    if constexpr (tb != 0 && sb == 0 && C == 3) {
        o[ts / 16] = _mm256_or_si256(
            o[ts / 16], _mm256_set1_epi16(static_cast<short>(((1u << tb) - 1) << (ts % 16))));
    } else if constexpr (tb != 0 && sb != 0) {
        constexpr Rescale16 r = MakeRescale16(sb, tb);
        __m256i v = h[ss / 16];
        if constexpr (ss % 16 != 0) v = _mm256_srli_epi16(v, ss % 16);
        if constexpr (ss % 16 + sb != 16) {
            v = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>((1u << sb) - 1)));
        }
        if constexpr (sb != tb) {
            v = _mm256_mullo_epi16(v, Opaque16(r.mul));
            if constexpr (r.add != 0) {
                v = _mm256_add_epi16(v, _mm256_set1_epi16(static_cast<short>(r.add)));
            }
            v = _mm256_srli_epi16(v, static_cast<int>(r.shift));
        }
        if constexpr (ts % 16 != 0) v = _mm256_slli_epi16(v, ts % 16);
        o[ts / 16] = _mm256_or_si256(o[ts / 16], v);
    }
}

// Sixteen pixels a step between a 32-bit and a 16-bit layout, in 16-bit lanes; returns the
// pixels done (the rest are LayoutRow's one by one).
template <class S, class T>
size_t LayoutSteps(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t width) {
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i h[2], o[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
        if constexpr (S::kBytes == 4) {
            const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4));
            const __m256i v1 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4 + 32));
            const __m256i low = _mm256_set1_epi32(0xFFFF);
            // Per 128-bit lane pixels 0-3 and 8-11, then 4-7 and 12-15.
            h[0] = _mm256_packus_epi32(_mm256_and_si256(v0, low), _mm256_and_si256(v1, low));
            h[1] = _mm256_packus_epi32(_mm256_srli_epi32(v0, 16), _mm256_srli_epi32(v1, 16));
        } else {
            h[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 2));
            h[1] = _mm256_setzero_si256();
        }
        LayoutField16<0, S, T>(h, o);
        LayoutField16<1, S, T>(h, o);
        LayoutField16<2, S, T>(h, o);
        LayoutField16<3, S, T>(h, o);
        if constexpr (T::kBytes == 2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 2),
                                _mm256_permute4x64_epi64(o[0], 0xD8));
        } else {
            // Per 128-bit lane pixels 0-3 and 8-11 (low), then 4-7 and 12-15 (high).
            const __m256i low = _mm256_unpacklo_epi16(o[0], o[1]);
            const __m256i high = _mm256_unpackhi_epi16(o[0], o[1]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4),
                                _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4 + 32),
                                _mm256_permute2x128_si256(low, high, 0x31));
        }
    }
    return x;
}
#endif

template <class S, class T>
void LayoutRow(const PackedPlan&, const uint8_t* __restrict in, uint8_t* __restrict out,
               uint32_t width) {
    constexpr int SB = S::kBytes, TB = T::kBytes;
    size_t first = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    if constexpr (SB != TB) first = LayoutSteps<S, T>(in, out, width);
#endif
    for (size_t x = first; x < width; ++x) {
        uint16_t h[2] = {0, 0}, o[2] = {0, 0};
        std::memcpy(&h[0], in + x * SB, 2);
        if constexpr (SB == 4) std::memcpy(&h[1], in + x * SB + 2, 2);
        LayoutField<0, S, T>(h, o);
        LayoutField<1, S, T>(h, o);
        LayoutField<2, S, T>(h, o);
        LayoutField<3, S, T>(h, o);
        std::memcpy(out + x * TB, &o[0], 2);
        if constexpr (TB == 4) std::memcpy(out + x * TB + 2, &o[1], 2);
    }
}

// The layouts with kernels of their own (A8R8G8B8, X8R8G8B8 and the 16-bit RGB rows of the
// format table; a test checks each is a table row's), and the pairs they serve: each 32-bit
// one with each 16-bit one, both ways.
using LayoutA8R8G8B8 = Layout<4, 8, 16, 8, 8, 8, 0, 8, 24>;
using LayoutX8R8G8B8 = Layout<4, 8, 16, 8, 8, 8, 0, 0, 0>;
using LayoutR5G6B5 = Layout<2, 5, 11, 6, 5, 5, 0, 0, 0>;
using LayoutA1R5G5B5 = Layout<2, 5, 10, 5, 5, 5, 0, 1, 15>;
using LayoutX1R5G5B5 = Layout<2, 5, 10, 5, 5, 5, 0, 0, 0>;
using LayoutA4R4G4B4 = Layout<2, 4, 8, 4, 4, 4, 0, 4, 12>;
using LayoutX4R4G4B4 = Layout<2, 4, 8, 4, 4, 4, 0, 0, 0>;

struct LayoutKernel {
    int sourceBytes, targetBytes;
    Channel source[4], target[4];
    PackedRowFn row;
};

template <class L>
constexpr Channel LayoutChannel(int c) {
    return Channel{static_cast<uint8_t>(L::kBits[c]),
                   static_cast<uint8_t>(L::kBits[c] != 0 ? L::kShift[c] : 0)};
}

template <class S, class T>
constexpr LayoutKernel LayoutEntry() {
    return LayoutKernel{
        S::kBytes,
        T::kBytes,
        {LayoutChannel<S>(0), LayoutChannel<S>(1), LayoutChannel<S>(2), LayoutChannel<S>(3)},
        {LayoutChannel<T>(0), LayoutChannel<T>(1), LayoutChannel<T>(2), LayoutChannel<T>(3)},
        LayoutRow<S, T>};
}

template <class Wide, class... Narrow>
constexpr std::array<LayoutKernel, 2 * sizeof...(Narrow)> BothWays() {
    return {LayoutEntry<Wide, Narrow>()..., LayoutEntry<Narrow, Wide>()...};
}

inline const LayoutKernel* FindLayoutKernel(const PackedPlan& p,
                                            std::vector<LayoutPair>* all = nullptr) {
    static constexpr auto kArgb = BothWays<LayoutA8R8G8B8, LayoutR5G6B5, LayoutA1R5G5B5,
                                           LayoutX1R5G5B5, LayoutA4R4G4B4, LayoutX4R4G4B4>();
    static constexpr auto kXrgb = BothWays<LayoutX8R8G8B8, LayoutR5G6B5, LayoutA1R5G5B5,
                                           LayoutX1R5G5B5, LayoutA4R4G4B4, LayoutX4R4G4B4>();
    if (all != nullptr) {
        for (const auto* list : {&kArgb, &kXrgb}) {
            for (const LayoutKernel& k : *list) {
                LayoutPair pair;
                pair.sourceBytes = k.sourceBytes;
                pair.targetBytes = k.targetBytes;
                std::copy(k.source, k.source + 4, pair.source);
                std::copy(k.target, k.target + 4, pair.target);
                all->push_back(pair);
            }
        }
        return nullptr;
    }
    if (!p.byLayout) return nullptr;
    auto same = [](const Channel(&a)[4], const Channel(&b)[4]) {
        for (int i = 0; i < 4; ++i) {
            if (a[i].bits != b[i].bits || (a[i].bits != 0 && a[i].shift != b[i].shift))
                return false;
        }
        return true;
    };
    for (const auto* list : {&kArgb, &kXrgb}) {
        for (const LayoutKernel& k : *list) {
            if (k.sourceBytes == p.sourceBytes && k.targetBytes == p.targetBytes &&
                same(k.source, p.source) && same(k.target, p.target)) {
                return &k;
            }
        }
    }
    return nullptr;
}
