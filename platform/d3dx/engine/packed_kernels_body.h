// The row kernels between bit-field formats, compiled once per instruction set
// (kernel_isa_begin.h): kernels_portable.cpp builds them for the build's own target,
// kernels_avx2.cpp for AVX2, where the luminance of 32-bit words has kernels of its own. Which
// loop serves a plan is decided by the table in fast_paths.cpp; PackedRow hands out the loop it
// names.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/d3dx/engine/isa_kernels.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/unorm.h"
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
#include <immintrin.h>
#endif

#include "platform/d3dx/engine/kernel_isa_begin.h"

template <int Bytes>
uint32_t Load(const uint8_t* p) {
    if constexpr (Bytes == 1) {
        return p[0];
    } else if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (Bytes == 3) {
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    } else {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
void Store(uint8_t* p, uint32_t v) {
    if constexpr (Bytes == 1) {
        p[0] = static_cast<uint8_t>(v);
    } else if constexpr (Bytes == 2) {
        const auto w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 3) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    } else {
        std::memcpy(p, &v, 4);
    }
}

#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
// (v & keep) | constant over the bytes of a row, 32 a vector, four vectors a step (one a step
// leaves a row that outgrows the cache waiting on its loads); keep and constant repeated over
// 32 bits. Aligned: out is on a 32-byte boundary. Returns the bytes done, whole vectors.
template <bool Aligned>
size_t MaskBytes(const uint8_t* __restrict in, uint8_t* __restrict out, size_t bytes, uint32_t keep,
                 uint32_t constant) {
    const __m256i k = _mm256_set1_epi32(static_cast<int>(keep));
    const __m256i c = _mm256_set1_epi32(static_cast<int>(constant));
    auto one = [&](size_t at) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        const __m256i o = _mm256_or_si256(_mm256_and_si256(v, k), c);
        if constexpr (Aligned) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + at), o);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), o);
        }
    };
    size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        one(i);
        one(i + 32);
        one(i + 64);
        one(i + 96);
    }
    for (; i + 32 <= bytes; i += 32) one(i);
    return i;
}
#endif

template <int SB, int TB>
void MaskRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const uint32_t keep = p.keep, constant = p.constant;
    const uint32_t full = TB == 4 ? 0xFFFFFFFFu : (1u << (8 * TB)) - 1;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    // Pixels of 1, 2 or 4 bytes either side: whole pixels one by one up to a 32-byte boundary of
    // the target, then vectors stored there (a store across two cache lines costs two, and rows
    // 16 bytes off a boundary, as a heap block is, would split every other one; measured, that
    // and the one-vector loop cost a tenth of the speed), then the rest one by one.
    if constexpr (SB == TB && TB != 3) {
        if (size_t{width} * TB >= 128) {
            constexpr uint32_t repeat = TB == 1 ? 0x01010101u : TB == 2 ? 0x00010001u : 1u;
            const auto off = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out) & 31);
            const uint32_t head = off % TB == 0 ? (32 - off) % 32 / TB : 0;
            for (uint32_t x = 0; x < head; ++x) {
                Store<TB>(out + x * TB, (Load<SB>(in + x * SB) & keep) | constant);
            }
            const size_t at = size_t{head} * TB, rest = size_t{width - head} * TB;
            const size_t done =
                off % TB == 0
                    ? MaskBytes<true>(in + at, out + at, rest, keep * repeat, constant * repeat)
                    : MaskBytes<false>(in + at, out + at, rest, keep * repeat, constant * repeat);
            const size_t skip = at + done;
            in += skip;
            out += skip;
            width -= static_cast<uint32_t>(skip / TB);
        }
    }
#endif
    // One operation a pixel where one does it: the bits the mask drops are all set (X8R8G8B8
    // into A8R8G8B8), or none is (A8R8G8B8 into X8R8G8B8).
    if ((keep | constant) == full) {
        for (size_t x = 0; x < width; ++x)
            Store<TB>(out + x * TB, Load<SB>(in + x * SB) | constant);
    } else if (constant == 0) {
        for (size_t x = 0; x < width; ++x) Store<TB>(out + x * TB, Load<SB>(in + x * SB) & keep);
    } else {
        for (size_t x = 0; x < width; ++x)
            Store<TB>(out + x * TB, (Load<SB>(in + x * SB) & keep) | constant);
    }
}

template <int SB, int TB>
void FieldRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
              uint32_t width) {
    const FieldPlan f0 = p.field[0], f1 = p.field[1], f2 = p.field[2], f3 = p.field[3];
    const uint32_t constant = p.constant;
    auto one = [](const FieldPlan& f, uint32_t v) {
        return ((((v >> f.from) & f.mask) * f.mul + f.add) >> f.shift) << f.to;
    };
    for (size_t x = 0; x < width; ++x) {
        const uint32_t v = Load<SB>(in + x * SB);
        Store<TB>(out + x * TB, constant | one(f0, v) | one(f1, v) | one(f2, v) | one(f3, v));
    }
}

// Each field in 16-bit lanes (Rescale16): what SSE2 multiplies eight at a time.
// In is the lane type that holds a source pixel, Out a target pixel; 16-bit lanes where
// they do, so a vector holds as many pixels as it can.
template <class In, class Out>
inline Out Field16(const FieldPlan& f, In v) {
    const auto q = static_cast<uint16_t>((v >> f.from) & f.mask);
    const auto y = static_cast<uint16_t>(q * f.mul16 + f.add16);
    return static_cast<Out>(static_cast<Out>(y >> f.shift16) << f.to);
}

// Fields is the number of target fields the source fills (p.active holds them).
template <int SB, int TB, int Fields>
void FieldRow16(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
                uint32_t width) {
    using In = std::conditional_t<(SB <= 2), uint16_t, uint32_t>;
    using Out = std::conditional_t<(TB <= 2), uint16_t, uint32_t>;
    const FieldPlan f0 = p.active[0], f1 = p.active[1], f2 = p.active[2], f3 = p.active[3];
    const auto constant = static_cast<Out>(p.constant);
    for (size_t x = 0; x < width; ++x) {
        const auto v = static_cast<In>(Load<SB>(in + x * SB));
        Out o = constant;
        if constexpr (Fields > 0) o |= Field16<In, Out>(f0, v);
        if constexpr (Fields > 1) o |= Field16<In, Out>(f1, v);
        if constexpr (Fields > 2) o |= Field16<In, Out>(f2, v);
        if constexpr (Fields > 3) o |= Field16<In, Out>(f3, v);
        Store<TB>(out + x * TB, o);
    }
}

// Every field keeps its width and only moves: shifts and masks, no multiply. The source is
// read in lanes as wide as the target's when that is wider (one widening, not one a field).
template <int SB, int TB, int Fields>
void MoveRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    using In = std::conditional_t<(SB <= 2 && TB <= 2), uint16_t, uint32_t>;
    using Out = std::conditional_t<(TB <= 2), uint16_t, uint32_t>;
    const FieldPlan f0 = p.active[0], f1 = p.active[1], f2 = p.active[2], f3 = p.active[3];
    const auto constant = static_cast<Out>(p.constant);
    auto move = [](const FieldPlan& f, In v) {
        return static_cast<Out>(static_cast<Out>((v >> f.from) & f.mask) << f.to);
    };
    for (size_t x = 0; x < width; ++x) {
        const auto v = static_cast<In>(Load<SB>(in + x * SB));
        Out o = constant;
        if constexpr (Fields > 0) o |= move(f0, v);
        if constexpr (Fields > 1) o |= move(f1, v);
        if constexpr (Fields > 2) o |= move(f2, v);
        if constexpr (Fields > 3) o |= move(f3, v);
        Store<TB>(out + x * TB, o);
    }
}

// Several fields that move the same source bits (a grey into red, green and blue): one
// multiply spreads them, the copies never overlapping (spread has a bit at each field's place).
template <int SB, int TB>
void SpreadRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
               uint32_t width) {
    const uint32_t from = p.active[0].from, mask = p.active[0].mask, constant = p.constant;
    uint32_t spread = 0;
    for (int i = 0; i < p.activeCount; ++i) spread |= 1u << p.active[i].to;
    size_t x = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    // A byte into whole bytes of 32-bit pixels (L8 into A8R8G8B8): eight pixels a step, their
    // eight bytes loaded into each 64-bit quarter (a load, no shuffle), copied by vpshufb to the
    // bytes the spread has a bit at (pixels 0-3 from bytes 0-3 in the low 128-bit half, 4-7 from
    // bytes 4-7 in the high), the constant or-ed in. The pixels before the target's first 32-byte
    // boundary go one by one, so no store crosses two cache lines.
    if constexpr (SB == 1 && TB == 4) {
        bool bytes = from == 0 && mask == 255 && (spread & ~0x01010101u) == 0;
        for (int k = 0; k < 4; ++k) {
            bytes = bytes && !((spread >> (8 * k) & 1) != 0 && (constant >> (8 * k) & 0xFF) != 0);
        }
        if (bytes && width >= 64) {
            uint32_t word = 0;
            for (int k = 0; k < 4; ++k)
                word |= ((spread >> (8 * k) & 1) != 0 ? 0u : 0x80u) << (8 * k);
            const __m256i pick =
                _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(word)),
                                _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4,
                                                 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7));
            const __m256i fixed = _mm256_set1_epi32(static_cast<int>(constant));
            auto eight = [&](size_t at) {
                int64_t q;
                std::memcpy(&q, in + at, 8);
                const __m256i v = _mm256_set1_epi64x(q);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at * 4),
                                    _mm256_or_si256(_mm256_shuffle_epi8(v, pick), fixed));
            };
            const auto off = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out) & 31);
            const size_t head = off % 4 == 0 ? (32 - off) % 32 / 4 : 0;
            for (; x < head; ++x) {
                Store<TB>(out + x * TB,
                          constant | ((Load<SB>(in + x * SB) >> from) & mask) * spread);
            }
            for (; x + 32 <= width; x += 32) {
                eight(x);
                eight(x + 8);
                eight(x + 16);
                eight(x + 24);
            }
            for (; x + 8 <= width; x += 8) eight(x);
        }
    }
#endif
    for (; x < width; ++x) {
        Store<TB>(out + x * TB, constant | ((Load<SB>(in + x * SB) >> from) & mask) * spread);
    }
}

// One whole byte of the source into a one-byte target (the alpha of A8R8G8B8 into A8, say):
// a strided copy.
template <int SB>
void ByteRow(const PackedPlan& p, const uint8_t* __restrict in, uint8_t* __restrict out,
             uint32_t width) {
    const size_t at = p.active[0].from / 8;
    size_t x = 0;
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
    // 32 pixels of 32 bits a step: vpshufb puts the byte of each 128-bit lane's four pixels of
    // vector k at its dword k, the four vectors or-ed and the dwords put back in order (five
    // shuffles; shifting each vector down and narrowing twice takes eight, on the same two
    // ports).
    if constexpr (SB == 4) {
        // Byte 4i of each lane's pixel i at dword k (the byte's offset added), -128 (zero)
        // elsewhere; -128 plus the offset still has bit 7 set.
        const __m256i offset = _mm256_set1_epi8(static_cast<char>(at));
        const int8_t z = -128;
        const __m256i pick[4] = {
            _mm256_add_epi8(
                offset, _mm256_setr_epi8(0, 4, 8, 12, z, z, z, z, z, z, z, z, z, z, z, z, 0, 4, 8,
                                         12, z, z, z, z, z, z, z, z, z, z, z, z)),
            _mm256_add_epi8(
                offset, _mm256_setr_epi8(z, z, z, z, 0, 4, 8, 12, z, z, z, z, z, z, z, z, z, z, z,
                                         z, 0, 4, 8, 12, z, z, z, z, z, z, z, z)),
            _mm256_add_epi8(
                offset, _mm256_setr_epi8(z, z, z, z, z, z, z, z, 0, 4, 8, 12, z, z, z, z, z, z, z,
                                         z, z, z, z, z, 0, 4, 8, 12, z, z, z, z)),
            _mm256_add_epi8(
                offset, _mm256_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, 0, 4, 8, 12, z, z, z,
                                         z, z, z, z, z, z, z, z, z, 0, 4, 8, 12))};
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        auto lane = [&](size_t i, int k) {
            return _mm256_shuffle_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * 4)), pick[k]);
        };
        for (; x + 32 <= width; x += 32) {
            const __m256i all = _mm256_or_si256(_mm256_or_si256(lane(x, 0), lane(x + 8, 1)),
                                                _mm256_or_si256(lane(x + 16, 2), lane(x + 24, 3)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                _mm256_permutevar8x32_epi32(all, order));
        }
    }
#endif
    for (; x < width; ++x) out[x] = in[x * SB + at];
}

#include "platform/d3dx/engine/luma_rows_part.h"
#include "platform/d3dx/engine/layout_rows_part.h"

template <int SB, int TB, template <int, int, int> class Row>
PackedRowFn ByFields(const PackedPlan& p) {
    switch (p.activeCount) {
        case 0:
            return Row<SB, TB, 0>::kFn;
        case 1:
            return Row<SB, TB, 1>::kFn;
        case 2:
            return Row<SB, TB, 2>::kFn;
        case 3:
            return Row<SB, TB, 3>::kFn;
        default:
            return Row<SB, TB, 4>::kFn;
    }
}

template <int SB, int TB, int Fields>
struct MoveFn {
    static constexpr PackedRowFn kFn = MoveRow<SB, TB, Fields>;
};
template <int SB, int TB, int Fields>
struct Field16Fn {
    static constexpr PackedRowFn kFn = FieldRow16<SB, TB, Fields>;
};

// The loop of `kernel` for the plan's pixel sizes; null where this instruction set has no such
// loop for them (the table never names one).
template <int SB, int TB>
PackedRowFn RowFor(PackedKernel kernel, const PackedPlan& p) {
    switch (kernel) {
        case PackedKernel::Mask:
            return MaskRow<SB, TB>;
        case PackedKernel::LumaBytes:  // the AVX2 copy's own loops
        case PackedKernel::LumaAlphaWords:
#ifdef ENUMFORMATS_KERNEL_ISA_AVX2
            if constexpr (SB == 4 && TB == 1) {
                if (kernel == PackedKernel::LumaBytes) return LumaBytesRow;
            }
            if constexpr (SB == 4 && TB == 2) {
                if (kernel == PackedKernel::LumaAlphaWords) return LumaAlphaWordsRow;
            }
#endif
            return nullptr;
        case PackedKernel::LumaWords:
            if constexpr (SB == 4 && TB <= 2) return LumaWordsRow<TB>;
            return nullptr;
        case PackedKernel::Layout: {
            const LayoutKernel* k = FindLayoutKernel(p);
            return k != nullptr ? k->row : nullptr;
        }
        case PackedKernel::Byte:
            if constexpr (TB == 1) return ByteRow<SB>;
            return nullptr;
        case PackedKernel::Spread:
            return SpreadRow<SB, TB>;
        case PackedKernel::Move:
            return ByFields<SB, TB, MoveFn>(p);
        case PackedKernel::Field16:
            return ByFields<SB, TB, Field16Fn>(p);
        case PackedKernel::Field:
            return FieldRow<SB, TB>;
        case PackedKernel::Luma:
            return p.luma.div.fits32 ? LumaRow<SB, TB, uint32_t> : LumaRow<SB, TB, uint64_t>;
    }
    return nullptr;
}

template <int SB>
PackedRowFn RowForTarget(PackedKernel kernel, const PackedPlan& p) {
    switch (p.targetBytes) {
        case 1:
            return RowFor<SB, 1>(kernel, p);
        case 2:
            return RowFor<SB, 2>(kernel, p);
        case 3:
            return RowFor<SB, 3>(kernel, p);
        default:
            return RowFor<SB, 4>(kernel, p);
    }
}

bool HasLayoutKernel(const PackedPlan& plan) { return FindLayoutKernel(plan) != nullptr; }

void LayoutKernelPairs(std::vector<LayoutPair>& all) { FindLayoutKernel(PackedPlan{}, &all); }

PackedRowFn PackedRow(PackedKernel kernel, const PackedPlan& plan) {
    switch (plan.sourceBytes) {
        case 1:
            return RowForTarget<1>(kernel, plan);
        case 2:
            return RowForTarget<2>(kernel, plan);
        case 3:
            return RowForTarget<3>(kernel, plan);
        default:
            return RowForTarget<4>(kernel, plan);
    }
}

#include "platform/d3dx/engine/kernel_isa_end.h"
