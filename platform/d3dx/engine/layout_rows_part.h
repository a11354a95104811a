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
// 32-bit words whose channels are whole bytes (A8R8G8B8, X8R8G8B8) into a 16-bit layout, with no
// shift to take a channel out nor to rescale it: each 16-bit half of a word holds one channel in
// its low byte (taken out by a mask) and one in its high byte (all the half's bits shifted down
// by 8, for every channel of the vector at once). Each channel is narrowed by Narrow16, an add
// and a high-half multiply, which leaves it `pre` bits up (masked where pre is not 0). Where
// every target channel lies in the target byte of its source half (A4R4G4B4: blue and green in
// the low byte, red and alpha in the high), pre is its place in that byte and the two halves of
// a word, or-ed, are the target's two bytes: vpackuswb narrows them. Otherwise pre is 0 where it
// can be and vpmaddwd multiplies each half's channel by 2^(its place - pre) (a signed 16-bit
// weight: at most 2^14) and adds the two halves: the target pixel in a 32-bit lane, below 2^16,
// narrowed by vpackusdw. The lanes of each set of constants are (low half, high half) of a word;
// a channel the target lacks has multiplier 0, so it gives 0.
struct NarrowPlan {
    uint16_t add[2][2] = {}, mul[2][2] = {}, mask[2][2] = {}, weight[2][2] = {};  // [byte][half]
    uint32_t constant = 0;  // the alpha the source lacks, all ones
    bool bytes = true;      // every target channel in the byte of its source half
    bool masks[2] = {};     // a channel of the byte sits above junk (pre is not 0)
    bool adds[2] = {};      // a channel of the byte has an add
    bool valid = true;
};

template <class S, class T>
constexpr NarrowPlan MakeNarrowPlan() {
    NarrowPlan n;
    if (S::kBytes != 4 || T::kBytes != 2) n.valid = false;
    for (int c = 0; c < 4; ++c) {
        const int sb = S::kBits[c], tb = T::kBits[c], ss = S::kShift[c], ts = T::kShift[c];
        if (tb != 0 && sb == 8 && (ts / 8 != ss / 16 || ts % 8 + tb > 8)) n.bytes = false;
    }
    for (int c = 0; c < 4; ++c) {
        const int sb = S::kBits[c], tb = T::kBits[c], ss = S::kShift[c], ts = T::kShift[c];
        if (tb == 0) continue;
        if (sb == 0) {
            if (c == 3) n.constant |= ((1u << tb) - 1) << ts;
            continue;
        }
        if (sb != 8 || ss % 8 != 0 || tb > 8) {
            n.valid = false;
            continue;
        }
        const int byte = ss % 16 / 8, half = ss / 16;
        const int pre = n.bytes ? ts % 8 : std::max(0, ts - 14);
        const Narrow16 r = MakeNarrow16(static_cast<uint32_t>(tb), static_cast<uint32_t>(pre));
        n.valid = n.valid && r.valid;
        n.add[byte][half] = r.add;
        n.mul[byte][half] = r.mul;
        n.mask[byte][half] = static_cast<uint16_t>(((1u << tb) - 1) << pre);
        n.weight[byte][half] = static_cast<uint16_t>(1u << (ts - pre));
        n.masks[byte] = n.masks[byte] || pre != 0;
        n.adds[byte] = n.adds[byte] || r.add != 0;
    }
    return n;
}

// Sixteen 16-bit lanes, each pair (low, high).
inline __m256i Lanes16(const uint16_t (&v)[2]) {
    return _mm256_set1_epi32(static_cast<int>(uint32_t{v[0]} | uint32_t{v[1]} << 16));
}

template <class S, class T>
size_t NarrowSteps(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t width) {
    static constexpr NarrowPlan n = MakeNarrowPlan<S, T>();
    static_assert(n.valid, "every channel a byte of the source, narrowed by Narrow16");
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i add0 = Lanes16(n.add[0]), mul0 = Lanes16(n.mul[0]), mask0 = Lanes16(n.mask[0]);
    const __m256i add1 = Lanes16(n.add[1]), mul1 = Lanes16(n.mul[1]), mask1 = Lanes16(n.mask[1]);
    const __m256i weight0 = Lanes16(n.weight[0]), weight1 = Lanes16(n.weight[1]);
    const __m256i constant = _mm256_set1_epi16(static_cast<short>(n.constant));
    auto eight = [&](size_t at) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at * 4));
        __m256i q0 = _mm256_and_si256(v, low), q1 = _mm256_srli_epi16(v, 8);
        if constexpr (n.adds[0]) q0 = _mm256_add_epi16(q0, add0);
        if constexpr (n.adds[1]) q1 = _mm256_add_epi16(q1, add1);
        q0 = _mm256_mulhi_epu16(q0, mul0);
        q1 = _mm256_mulhi_epu16(q1, mul1);
        if constexpr (n.masks[0]) q0 = _mm256_and_si256(q0, mask0);
        if constexpr (n.masks[1]) q1 = _mm256_and_si256(q1, mask1);
        if constexpr (n.bytes) {
            return _mm256_or_si256(q0, q1);
        } else {
            return _mm256_add_epi32(_mm256_madd_epi16(q0, weight0), _mm256_madd_epi16(q1, weight1));
        }
    };
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a = eight(x), b = eight(x + 8);
        // Per 128-bit lane pixels 0-3 and 8-11, then 4-7 and 12-15: put back in order.
        __m256i o = _mm256_permute4x64_epi64(
            n.bytes ? _mm256_packus_epi16(a, b) : _mm256_packus_epi32(a, b), 0xD8);
        if constexpr (n.constant != 0) o = _mm256_or_si256(o, constant);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 2), o);
    }
    return x;
}

// A 16-bit layout into a 32-bit one of whole bytes (A8R8G8B8, X8R8G8B8), sixteen pixels a step;
// the words are put in the order (pixels 0-3, 8-11 | 4-7, 12-15) first, so that interleaving
// the low and the high 16-bit halves of the targets, lane by lane, gives pixels 0-7 and 8-15.
// Each channel is widened by Widen16: the field moved (by one shift) to a place that has such a
// form where its own has none, masked, an add and a high-half multiply, which leave the 8-bit
// value at the bottom of the lane. With 4-bit channels at the places of the target's bytes
// (A4R4G4B4: blue, green, red, alpha) the nibbles are spread into bytes instead, each x into
// x * 17 = x | x << 4: no multiply.
struct WidenPlan {
    int shift[4] = {};  // left by this much, right by its negation
    uint16_t mask[4] = {}, add[4] = {}, mul[4] = {};
    bool masks[4] = {};
    uint32_t keep = 0;      // the target's channels (the nibble kernel masks the rest away)
    uint32_t constant = 0;  // an alpha the source lacks, all ones
    bool nibbles = true;
    bool valid = true;
};

template <class S, class T>
constexpr WidenPlan MakeWidenPlan() {
    WidenPlan w;
    if (S::kBytes != 2 || T::kBytes != 4) w.valid = false;
    for (int c = 0; c < 4; ++c) {
        const int sb = S::kBits[c], tb = T::kBits[c], ss = S::kShift[c], ts = T::kShift[c];
        if (tb != 0 && tb != 8) w.valid = false;
        if (tb != 0 && ts % 8 != 0) w.valid = false;
        if (tb == 0) continue;
        if (sb == 0) {
            if (c == 3) w.constant |= 0xFFu << ts;
            continue;
        }
        if (sb != 4 || ss % 4 != 0 || ss / 4 != ts / 8) w.nibbles = false;
        w.keep |= 0xFFu << ts;
        int at = ss;
        for (int place = 16 - sb; place >= 0 && !MakeWiden16(sb, at).valid; --place) at = place;
        const Widen16 r = MakeWiden16(static_cast<uint32_t>(sb), static_cast<uint32_t>(at));
        w.valid = w.valid && r.valid;
        w.shift[c] = at - ss;
        w.mask[c] = static_cast<uint16_t>(((1u << sb) - 1) << at);
        // After a shift that leaves nothing else in the lane no mask is needed.
        w.masks[c] =
            !((at > ss && ss == 0 && at + sb == 16) || (at < ss && ss + sb == 16 && at == 0));
        w.add[c] = r.add;
        w.mul[c] = r.mul;
    }
    return w;
}

template <int C, class S, class T>
inline void WidenField16(__m256i v, __m256i (&o)[2]) {
    static constexpr WidenPlan w = MakeWidenPlan<S, T>();
    constexpr int tb = T::kBits[C], sb = S::kBits[C], ts = T::kShift[C];
    if constexpr (tb != 0 && sb != 0) {
        if constexpr (w.shift[C] > 0) v = _mm256_slli_epi16(v, w.shift[C]);
        if constexpr (w.shift[C] < 0) v = _mm256_srli_epi16(v, -w.shift[C]);
        if constexpr (w.masks[C]) {
            v = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(w.mask[C])));
        }
        if constexpr (w.add[C] != 0) {
            v = _mm256_add_epi16(v, _mm256_set1_epi16(static_cast<short>(w.add[C])));
        }
        v = _mm256_mulhi_epu16(v, _mm256_set1_epi16(static_cast<short>(w.mul[C])));
        if constexpr (ts % 16 != 0) v = _mm256_slli_epi16(v, 8);
        o[ts / 16] = _mm256_or_si256(o[ts / 16], v);
    }
}

template <class S, class T>
size_t WidenSteps(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t width) {
    static constexpr WidenPlan w = MakeWidenPlan<S, T>();
    static_assert(w.valid, "every channel widened into a byte by Widen16");
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(w.keep));
    const __m256i constant = _mm256_set1_epi32(static_cast<int>(w.constant));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i v = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 2)), 0xD8);
        __m256i first, second;
        if constexpr (w.nibbles) {
            const __m256i low = _mm256_and_si256(v, nibble);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
            first = _mm256_unpacklo_epi8(low, high);
            second = _mm256_unpackhi_epi8(low, high);
            first = _mm256_or_si256(first, _mm256_slli_epi16(first, 4));
            second = _mm256_or_si256(second, _mm256_slli_epi16(second, 4));
            if constexpr ((w.keep | w.constant) != 0xFFFFFFFFu) {
                first = _mm256_and_si256(first, keep);
                second = _mm256_and_si256(second, keep);
            }
        } else {
            // The constant's halves go in before the halves are interleaved: one or, not two.
            __m256i o[2] = {_mm256_set1_epi16(static_cast<short>(w.constant & 0xFFFF)),
                            _mm256_set1_epi16(static_cast<short>(w.constant >> 16))};
            WidenField16<0, S, T>(v, o);
            WidenField16<1, S, T>(v, o);
            WidenField16<2, S, T>(v, o);
            WidenField16<3, S, T>(v, o);
            first = _mm256_unpacklo_epi16(o[0], o[1]);
            second = _mm256_unpackhi_epi16(o[0], o[1]);
        }
        if constexpr (w.nibbles && w.constant != 0) {
            first = _mm256_or_si256(first, constant);
            second = _mm256_or_si256(second, constant);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4 + 32), second);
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
    if constexpr (SB == 4 && TB == 2) first = NarrowSteps<S, T>(in, out, width);
    if constexpr (SB == 2 && TB == 4) first = WidenSteps<S, T>(in, out, width);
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
