// The fast kernels against the general path (the reference): for every pair of formats a
// kernel serves, every value of each 8- and 16-bit source format and edge and random values
// of the wider ones, at odd widths and heights, padded and negative pitches, and for each
// kernel level this machine runs. The bytes must be the same, padding included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/d3dx/engine/engine_testing.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "platform/d3dx/engine/unorm.h"
#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

// The conversion ran a kernel of `family` at `level` or a level below it (which level each
// kernel has is pinned by the kernel map test), not the general path.
void ExpectRan(const KernelRun& ran, const char* family, KernelLevel level) {
    ASSERT_NE(ran.family, nullptr) << "the general path ran, not a " << family << " kernel";
    EXPECT_STREQ(ran.family, family);
    EXPECT_LE(ran.level, level) << "the " << KernelLevelName(ran.level) << " steps ran";
}

bool Convertible(const FormatInfo& info) {
    return info.kind != FormatKind::Palette && info.kind != FormatKind::Depth;
}

// Source bytes: every value of a format of up to 16 bits per pixel in turn, else its edge
// values (0, all ones, each single bit, each channel full) and then random ones. DXT
// sources get random blocks with both endpoint orders and equal endpoints.
std::vector<uint8_t> SourceBytes(const FormatInfo& info, size_t pixels) {
    std::mt19937 random(12345);
    const size_t bytes = info.kind == FormatKind::Dxt   ? (pixels + 15) / 16 * info.blockBytes
                         : info.kind == FormatKind::Yuv ? (pixels + 1) / 2 * 4
                                                        : pixels * info.bitsPerPixel / 8;
    std::vector<uint8_t> out(bytes);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random());
    const int size = info.kind == FormatKind::Yuv ? 4 : info.bitsPerPixel / 8;
    if (info.kind == FormatKind::Dxt) {
        for (size_t i = 0; i + info.blockBytes <= bytes; i += info.blockBytes) {
            uint8_t* colour = &out[i + info.blockBytes - 8];
            if (i / info.blockBytes % 3 == 0) std::memcpy(colour, colour + 2, 2);  // c0 == c1
        }
        return out;
    }
    const size_t count = bytes / size;
    auto put = [&](size_t at, uint64_t v) {
        for (int i = 0; i < size; ++i) out[at * size + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    if (size <= 2) {
        for (size_t i = 0; i < count; ++i) put(i, i);
        return out;
    }
    std::vector<uint64_t> edges = {0, (uint64_t{1} << (8 * size)) - 1};
    for (int bit = 0; bit < 8 * size; ++bit) edges.push_back(uint64_t{1} << bit);
    for (Channel c : {info.r, info.g, info.b, info.a}) {
        if (c.bits != 0) edges.push_back(((uint64_t{1} << c.bits) - 1) << c.shift);
    }
    for (size_t i = 0; i < edges.size() && i < count; ++i) put(i, edges[i]);
    return out;
}

struct Shape {
    uint32_t width, height;
    uint32_t padding;        // bytes after each source row
    uint32_t targetPadding;  // bytes after each target row
    bool bottomUp;           // negative source pitch
    bool targetBottomUp;     // negative target pitch
};

// The pixels the source bytes must cover: DXT blocks cover whole 4x4 squares, so a narrow or short
// shape still needs a whole band of blocks a row.
size_t SourcePixels(const FormatInfo& info, const Shape& shape) {
    if (info.kind != FormatKind::Dxt) return size_t{shape.width} * shape.height;
    return size_t{(shape.width + 3) / 4 * 4} * ((shape.height + 3) / 4 * 4);
}

// Makes a surface bottom-up: its view starts at the last row and walks back.
void TurnUpsideDown(TestSurface& surface) {
    surface.view.bits = surface.Row(RowCount(surface.info, surface.view.height) - 1);
    surface.view.pitch = -surface.view.pitch;
}

// The storage row of row y of a target (bottom-up targets store the last row first).
uint32_t StoredRow(const TestSurface& t, uint32_t y) {
    return t.view.pitch < 0 ? t.view.height - 1 - y : y;
}

// A surface of the shape with the given pixel bytes laid out row after row.
struct Picture {
    Picture(const FormatInfo& info, const Shape& shape, const std::vector<uint8_t>& pixels)
        : surface(info.format, shape.width, shape.height, shape.padding) {
        const uint32_t rowBytes = RowPitch(info, shape.width);
        if (pixels.size() < rowBytes) throw std::logic_error("source bytes shorter than a row");
        for (uint32_t band = 0; band < RowCount(info, shape.height); ++band) {
            const size_t from = (size_t{band} * rowBytes) % (pixels.size() - rowBytes + 1);
            std::memcpy(surface.Row(band), &pixels[from], rowBytes);
        }
        if (shape.bottomUp) TurnUpsideDown(surface);
    }
    TestSurface surface;
};

std::string PairName(const FormatInfo& s, const FormatInfo& t) {
    return std::string(s.name) + " to " + t.name;
}

uint32_t ReadPixel(const SurfaceView& view, const FormatInfo& info, uint32_t x, uint32_t y) {
    const int size = info.bitsPerPixel / 8;
    const uint8_t* p =
        static_cast<const uint8_t*>(view.bits) + ptrdiff_t(y) * view.pitch + x * size;
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint32_t{p[i]} << (8 * i);
    return v;
}

// The exact luminance of n-bit r, g, b in m bits as Microsoft's D3DX gives it:
// round(M * (2125 r / Nr + 7154 g / Ng + 721 b / Nb) / 10000), each N = 2^bits - 1 (a channel
// of 0 bits counts 0).
uint32_t ExactLuma(const uint32_t (&q)[3], const uint32_t (&bits)[3], uint32_t m) {
    const uint64_t weight[3] = {2125, 7154, 721};
    uint64_t n[3];
    for (int c = 0; c < 3; ++c) n[c] = bits[c] == 0 ? 1 : (uint64_t{1} << bits[c]) - 1;
    uint64_t num = 0;
    for (int c = 0; c < 3; ++c) {
        if (bits[c] != 0) num += weight[c] * q[c] * (n[0] * n[1] * n[2] / n[c]);
    }
    num *= (uint64_t{1} << m) - 1;
    const uint64_t den = 10000 * n[0] * n[1] * n[2];
    return static_cast<uint32_t>((2 * num + den) / (2 * den));
}

// Where the general path's single-precision luminance misses the exact value by one,
// the kernel must give the exact value; those pixels are counted and the first printed.
// Any other difference fails.
int CheckLumaMisses(const FormatInfo& source, const FormatInfo& target, Picture& from,
                    TestSurface& fast, TestSurface& reference) {
    TestSurface argb(D3DX_SF_A8R8G8B8, from.surface.view.width, from.surface.view.height);
    const bool dxt = source.kind == FormatKind::Dxt;
    if (dxt) {
        EXPECT_EQ(ConvertSurfaceReference(from.surface.view, argb.view, D3DX_FT_POINT), S_OK);
    }
    const FormatInfo& read = dxt ? argb.info : source;
    const SurfaceView& view = dxt ? argb.view : from.surface.view;
    const uint32_t lumaMask = (1u << target.r.bits) - 1;
    int misses = 0;
    for (uint32_t y = 0; y < view.height; ++y) {
        for (uint32_t x = 0; x < view.width; ++x) {
            const uint32_t f = fast.Read(x, StoredRow(fast, y));
            const uint32_t r = reference.Read(x, StoredRow(reference, y));
            if (f == r) continue;
            const uint32_t v = ReadPixel(view, read, x, y);
            const Channel cs[3] = {read.r, read.g, read.b};
            uint32_t q[3], bits[3];
            for (int c = 0; c < 3; ++c) {
                bits[c] = cs[c].bits;
                q[c] = bits[c] == 0 ? 0 : (v >> cs[c].shift) & ((1u << bits[c]) - 1);
            }
            const uint32_t exact = ExactLuma(q, bits, target.r.bits);
            const uint32_t fl = (f >> target.r.shift) & lumaMask,
                           rl = (r >> target.r.shift) & lumaMask;
            EXPECT_EQ(f & ~(lumaMask << target.r.shift), r & ~(lumaMask << target.r.shift))
                << "only the luminance may differ";
            EXPECT_EQ(fl, exact) << "at " << x << "," << y;
            EXPECT_EQ(std::abs(int(rl) - int(exact)), 1) << "at " << x << "," << y;
            if (misses++ == 0) {
                std::printf("  %s: r g b %u %u %u: exact %u, general path %u\n",
                            PairName(source, target).c_str(), q[0], q[1], q[2], exact, rl);
            }
        }
    }
    return misses;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// round(num / den) for den > 0, halves up.
int64_t Round(int64_t num, int64_t den) { return FloorDiv(2 * num + den, 2 * den); }
int64_t Clamp255(int64_t v) { return std::min<int64_t>(std::max<int64_t>(v, 0), 255); }

// The exact BT.601 samples of a pair of R, G, B pixels, written straight from the
// definitions: Y = 16 + 219 L, U = 128 + 224 (mean B - mean L) / 1.772, V likewise with R and
// 1.402, L = (0.299 R + 0.587 G + 0.114 B) / 255.
void ExactYuv(const uint32_t (&argb)[2], int64_t (&y)[2], int64_t& u, int64_t& v) {
    int64_t sumR = 0, sumB = 0, sumL = 0;
    for (int i = 0; i < 2; ++i) {
        const int64_t r = (argb[i] >> 16) & 255, g = (argb[i] >> 8) & 255, b = argb[i] & 255;
        const int64_t l = 299 * r + 587 * g + 114 * b;  // L in units of 1 / 255000
        y[i] = Round(16 * 255000 + 219 * l, 255000);
        sumR += 1000 * r, sumB += 1000 * b, sumL += l;
    }
    // (sum B - sum L) / 2 / 1.772 in units of 1 / 255000: over 255000 * 3544 / 1000.
    u = Clamp255(
        Round(int64_t{128} * 255000 * 3544 + 224 * 1000 * (sumB - sumL), 255000 * int64_t{3544}));
    v = Clamp255(
        Round(int64_t{128} * 255000 * 2804 + 224 * 1000 * (sumR - sumL), 255000 * int64_t{2804}));
}

// The exact R, G, B of Y, U, V: R = Y' + 1.402 Pr, B = Y' + 1.772 Pb, G = (Y' - 0.299 R -
// 0.114 B) / 0.587, with Y' = (Y - 16) / 219, Pb = (U - 128) / 224, Pr = (V - 128) / 224, each
// clamped to [0, 1] and scaled to 255.
uint32_t ExactRgb(int64_t y, int64_t u, int64_t v) {
    const int64_t den = 219 * 224 * 1000;
    const int64_t l = (y - 16) * 224 * 1000;
    const int64_t r = l + 1402 * 219 * (v - 128), b = l + 1772 * 219 * (u - 128);
    const int64_t g = 1000 * l - 299 * r - 114 * b;  // over 587 * den
    auto unit = [](int64_t num, int64_t d) {
        return num <= 0 ? 0 : num >= d ? 255 : static_cast<uint32_t>(Round(255 * num, d));
    };
    return unit(r, den) << 16 | unit(g, 587 * den) << 8 | unit(b, den);
}

// Where the general path's single-precision BT.601 misses the exact value by one, the
// kernel must give the exact value; such pixels are counted, the first printed.
int CheckYuvMisses(const FormatInfo& source, const FormatInfo& target, Picture& from,
                   TestSurface& fast, TestSurface& reference) {
    const SurfaceView& view = from.surface.view;
    int misses = 0;
    for (uint32_t row = 0; row < view.height; ++row) {
        const uint8_t* in = static_cast<const uint8_t*>(view.bits) + ptrdiff_t(row) * view.pitch;
        if (target.kind == FormatKind::Yuv) {
            for (uint32_t x = 0; x < view.width; x += 2) {
                const uint32_t f = fast.Read(x / 2, StoredRow(fast, row), 4);
                const uint32_t r = reference.Read(x / 2, StoredRow(reference, row), 4);
                if (f == r) continue;
                const uint32_t argb[2] = {
                    ReadPixel(view, source, x, row),
                    ReadPixel(view, source, std::min(x + 1, view.width - 1), row)};
                int64_t y[2], u, v;
                ExactYuv(argb, y, u, v);
                const auto exact =
                    static_cast<uint32_t>(y[0] << target.r.shift | u << target.g.shift |
                                          y[1] << target.b.shift | v << target.a.shift);
                EXPECT_EQ(f, exact) << std::hex << "at " << x << "," << row << ": 0x" << f;
                for (int i = 0; i < 32; i += 8) {
                    EXPECT_LE(std::abs(int((r >> i) & 255) - int((exact >> i) & 255)), 1);
                }
                if (misses++ == 0) {
                    std::printf("  %s: 0x%08X 0x%08X: exact 0x%08X, general path 0x%08X\n",
                                PairName(source, target).c_str(), argb[0], argb[1], exact, r);
                }
            }
            continue;
        }
        for (uint32_t x = 0; x < view.width; ++x) {
            const uint32_t f = fast.Read(x, StoredRow(fast, row));
            const uint32_t r = reference.Read(x, StoredRow(reference, row));
            if (f == r) continue;
            uint32_t word;
            std::memcpy(&word, in + (x / 2) * 4, 4);
            const Channel lane = x % 2 == 0 ? source.r : source.b;
            const uint32_t exact =
                ExactRgb((word >> lane.shift) & 255, (word >> source.g.shift) & 255,
                         (word >> source.a.shift) & 255) |
                (target.a.bits != 0 ? 0xFF000000u : 0);
            EXPECT_EQ(f, exact) << std::hex << "at " << x << "," << row << ": 0x" << f;
            for (int i = 0; i < 32; i += 8) {
                EXPECT_LE(std::abs(int((r >> i) & 255) - int((exact >> i) & 255)), 1);
            }
            if (misses++ == 0) {
                std::printf("  %s: 0x%08X: exact 0x%08X, general path 0x%08X\n",
                            PairName(source, target).c_str(), word, exact, r);
            }
        }
    }
    return misses;
}

// Converts every value through the fast path and the reference; the whole target, padding
// included, must match (but for the misses above).
void CheckPair(const FormatInfo& source, const FormatInfo& target, const Shape& shape,
               const std::vector<uint8_t>& pixels, KernelLevel level, int& lumaMisses) {
    Picture from(source, shape, pixels);
    TestSurface fast(target.format, shape.width, shape.height, shape.targetPadding);
    TestSurface reference(target.format, shape.width, shape.height, shape.targetPadding);
    if (shape.targetBottomUp) {
        TurnUpsideDown(fast);
        TurnUpsideDown(reference);
    }
    KernelRun ran;
    ASSERT_EQ(ConvertSurfaceAtLevel(from.surface.view, fast.view, D3DX_FT_POINT, level, &ran),
              S_OK);
    ExpectRan(ran, FastKernelFor(source, target), level);
    ASSERT_EQ(ConvertSurfaceReference(from.surface.view, reference.view, D3DX_FT_POINT), S_OK);
    if (fast.bytes == reference.bytes) return;
    if (target.kind == FormatKind::Luminance && source.kind != FormatKind::Luminance) {
        lumaMisses += CheckLumaMisses(source, target, from, fast, reference);
        return;
    }
    if (source.kind == FormatKind::Yuv || target.kind == FormatKind::Yuv) {
        lumaMisses += CheckYuvMisses(source, target, from, fast, reference);
        return;
    }
    size_t first = 0;
    while (fast.bytes[first] == reference.bytes[first]) ++first;
    size_t count = 0;
    for (size_t i = 0; i < fast.bytes.size(); ++i) count += fast.bytes[i] != reference.bytes[i];
    ADD_FAILURE() << count << " bytes differ, first at byte " << first << " (row "
                  << first / fast.pitch << "): fast " << int(fast.bytes[first]) << ", reference "
                  << int(reference.bytes[first]);
}

// Where both surfaces' rows follow one another with no gap, in the same direction, the rows
// convert as one long row (for YUV at even widths only); the other shapes convert row by row.
const Shape kShapes[] = {
    {256, 256, 0, 0, false, false},  // every 16-bit value once; rows without gaps
    {257, 5, 3, 3, false, false},    // odd width, odd padding
    {33, 7, 1, 1, true, false},      // bottom-up source, odd sizes
    {31, 9, 2, 2, false, true},      // bottom-up target
    {63, 6, 0, 0, true, true},    // both bottom-up without gaps (a whole DXT band, a partial one)
    {33, 7, 0, 0, false, false},  // odd width without gaps (YUV macropixels end each row)
    {34, 7, 0, 0, false, false},  // even width without gaps
    {34, 5, 2, 0, false, false},  // gaps in the source only
    {34, 5, 0, 2, false, false},  // gaps in the target only
    {34, 6, 0, 0, true, false},   // no gaps, bottom-up source into a top-down target
    {1, 9, 0, 0, false, false},   // a column
    {40, 1, 0, 0, true, true},    // a single row
};

void CheckKernel(const char* kernel) {
    int pairs = 0, lumaMisses = 0;
    for (const FormatInfo& source : FormatTable()) {
        if (!Convertible(source)) continue;
        for (const FormatInfo& target : FormatTable()) {
            if (!Convertible(target)) continue;
            const char* name = FastKernelFor(source, target);
            if (name == nullptr || std::string(name) != kernel) continue;
            ++pairs;
            for (const KernelLevel level : MachineKernelLevels()) {
                for (const Shape& shape : kShapes) {
                    SCOPED_TRACE(testing::Message()
                                 << PairName(source, target) << ", " << shape.width << "x"
                                 << shape.height << " padding " << shape.padding << ", "
                                 << shape.targetPadding << (shape.bottomUp ? " bottom-up" : "")
                                 << (shape.targetBottomUp ? " into bottom-up" : "")
                                 << (std::string(", ") + KernelLevelName(level)));
                    CheckPair(source, target, shape,
                              SourceBytes(source, SourcePixels(source, shape)), level, lumaMisses);
                }
            }
        }
    }
    EXPECT_GT(pairs, 0) << "the kernel serves no pair";
    std::printf("%s: %d pairs, %d pixels exact where the general path is one off\n", kernel, pairs,
                lumaMisses);
}

TEST(FastPaths, PackedAgreesWithTheReference) { CheckKernel("packed"); }
TEST(FastPaths, DxtToPackedAgreesWithTheReference) { CheckKernel("dxt_to_packed"); }
TEST(FastPaths, WordsToDxtAgreesWithTheReference) { CheckKernel("words_to_dxt"); }
TEST(FastPaths, WordsToYuvAgreesWithTheReference) { CheckKernel("words_to_yuv"); }
TEST(FastPaths, YuvToWordsAgreesWithTheReference) { CheckKernel("yuv_to_words"); }

// The 16-bit form of each luminance plan's divide, where it has one, against the exact
// quotient for every sum it can meet (the AVX2 luminance kernel divides with it).
TEST(FastPaths, LumaDividesIn16BitLanesAreExactOverEverySum) {
    int plans = 0;
    for (const FormatInfo& source : FormatTable()) {
        for (const FormatInfo& target : FormatTable()) {
            if (!IsPackedKernelFormat(source) || !IsPackedKernelFormat(target)) continue;
            const PackedPlan plan = MakePackedPlan(source, target);
            if (!plan.hasLuma || !plan.luma.fits16) continue;
            ++plans;
            SCOPED_TRACE(PairName(source, target));
            const LumaPlan& l = plan.luma;
            ASSERT_EQ(l.add % (uint64_t{1} << l.pre16), 0u) << "the add passes the shift whole";
            ASSERT_LT(l.mul16, 65536u);
            ASSERT_GE(l.shift16, 16u);
            uint64_t wrong = 0, first = 0;
            for (uint64_t w = 0; w + l.add <= l.limit; ++w) {
                const uint64_t z = (w >> l.pre16) + l.add16;
                ASSERT_LT(z, 65536u) << "at weighted sum " << w;
                if (((z * l.mul16) >> l.shift16) != (w + l.add) / l.divisor && wrong++ == 0) {
                    first = w;
                }
            }
            EXPECT_EQ(wrong, 0u) << "first at weighted sum " << first;
        }
    }
    EXPECT_GT(plans, 0) << "no plan has a 16-bit divide";
}

// Each pair of layouts with a kernel of its own is the layout of two table rows whose plan
// takes that kernel (the differential test above then holds the kernel to the reference).
TEST(FastPaths, EveryLayoutKernelServesAPairOfTableRows) {
    auto same = [](const Channel(&a)[4], const Channel(&b)[4]) {
        for (int i = 0; i < 4; ++i) {
            if (a[i].bits != b[i].bits || (a[i].bits != 0 && a[i].shift != b[i].shift))
                return false;
        }
        return true;
    };
    auto layout = [](const FormatInfo& info, Channel(&c)[4]) {
        c[0] = info.r;
        c[1] = info.g;
        c[2] = info.b;
        c[3] = info.a;
    };
    const std::vector<LayoutPair> pairs = LayoutPairs();
    EXPECT_FALSE(pairs.empty());
    for (const LayoutPair& pair : pairs) {
        bool found = false;
        for (const FormatInfo& source : FormatTable()) {
            for (const FormatInfo& target : FormatTable()) {
                if (!IsPackedKernelFormat(source) || !IsPackedKernelFormat(target)) continue;
                Channel s[4], t[4];
                layout(source, s);
                layout(target, t);
                if (source.bitsPerPixel != 8 * pair.sourceBytes ||
                    target.bitsPerPixel != 8 * pair.targetBytes || !same(s, pair.source) ||
                    !same(t, pair.target)) {
                    continue;
                }
                found = true;
                SCOPED_TRACE(PairName(source, target));
                EXPECT_TRUE(TakesLayoutKernel(MakePackedPlan(source, target)));
            }
        }
        EXPECT_TRUE(found) << "a layout kernel no pair of table rows has: " << pair.sourceBytes
                           << " to " << pair.targetBytes << " bytes";
    }
}

// Every pair of DXT5 alpha endpoints (either mode, equal ones included), each block using all
// eight of its levels, decoded by each level's kernel into A8R8G8B8: the same bytes
// as the reference.
TEST(FastPaths, DecodesEveryPairOfDxt5AlphaEndpoints) {
    constexpr uint32_t kBlocks = 256;  // a0 runs along the row, a1 down the rows of blocks
    TestSurface blocks(D3DX_SF_DXT5, 4 * kBlocks, 4 * 256);
    uint64_t indices = 0;
    for (int i = 0; i < 16; ++i) indices |= uint64_t((i * 3 + i / 8) % 8) << (3 * i);
    std::mt19937 random(7);
    for (uint32_t a1 = 0; a1 < 256; ++a1) {
        for (uint32_t a0 = 0; a0 < kBlocks; ++a0) {
            uint8_t* block = blocks.Row(a1) + size_t{a0} * 16;
            const uint64_t alpha = a0 | a1 << 8 | indices << 16;
            std::memcpy(block, &alpha, 8);
            const uint64_t colour = uint64_t{random()} << 32 | random();
            std::memcpy(block + 8, &colour, 8);
        }
    }
    TestSurface reference(D3DX_SF_A8R8G8B8, 4 * kBlocks, 4 * 256);
    ASSERT_EQ(ConvertSurfaceReference(blocks.view, reference.view, D3DX_FT_POINT), S_OK);
    for (const KernelLevel level : MachineKernelLevels()) {
        SCOPED_TRACE(KernelLevelName(level));
        TestSurface fast(D3DX_SF_A8R8G8B8, 4 * kBlocks, 4 * 256);
        KernelRun ran;
        ASSERT_EQ(ConvertSurfaceAtLevel(blocks.view, fast.view, D3DX_FT_POINT, level, &ran), S_OK);
        ExpectRan(ran, "dxt_to_packed", level);
        size_t differ = 0;
        for (size_t i = 0; i < fast.bytes.size(); ++i)
            differ += fast.bytes[i] != reference.bytes[i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace

// Every colour of 8-bit red, green and blue (with a random fourth byte) into luminance, through
// each level's kernels: the exact round(0.2125 R + 0.7154 G + 0.0721 B), alpha kept where
// the target has one (all ones from X8R8G8B8). Rows of 4096 pixels take the vector steps and the
// overlapping last one.
TEST(FastPaths, LuminanceOfEveryColourIsExact) {
    constexpr uint32_t kWidth = 4096, kHeight = 4096;
    TestSurface argb(D3DX_SF_A8R8G8B8, kWidth, kHeight);
    std::mt19937 random(99);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        const uint32_t v = i | (random() & 0xFF000000u);
        std::memcpy(argb.bytes.data() + size_t{i} * 4, &v, 4);
    }
    for (const D3DX_SURFACEFORMAT source : {D3DX_SF_A8R8G8B8, D3DX_SF_X8R8G8B8}) {
        for (const D3DX_SURFACEFORMAT target : {D3DX_SF_L8, D3DX_SF_A8L8}) {
            argb.view.format = source;
            for (const KernelLevel level : MachineKernelLevels()) {
                SCOPED_TRACE(PairName(*FindFormat(source), *FindFormat(target)) +
                             (std::string(", ") + KernelLevelName(level)));
                TestSurface out(target, kWidth, kHeight);
                KernelRun ran;
                ASSERT_EQ(ConvertSurfaceAtLevel(argb.view, out.view, D3DX_FT_POINT, level, &ran),
                          S_OK);
                ExpectRan(ran, "packed", level);
                const LumaMismatches wrong = CountLumaMismatches(argb, out);
                EXPECT_EQ(wrong.count, 0u) << "first at RGB " << std::hex << wrong.first;
            }
        }
    }
}

// Every pair of endpoint values of each colour channel (red with green and blue held equal at
// both ends, green and blue together), each block using all four indices, in DXT1 (whose order
// of endpoints picks three or four colours), DXT3 and DXT5, decoded by each level's
// kernel into A8R8G8B8: the same bytes as the reference. Rows of 64 blocks take the kernels'
// eight-block steps.
TEST(FastPaths, DecodesEveryPairOfEndpointChannels) {
    std::vector<std::pair<uint16_t, uint16_t>> ends;
    for (uint32_t g0 = 0; g0 < 64; ++g0) {
        for (uint32_t g1 = 0; g1 < 64; ++g1) {
            const uint32_t b0 = g0 % 32, b1 = (g1 + g0 / 32) % 32, r = (g0 + g1) % 32;
            ends.emplace_back(r << 11 | g0 << 5 | b0, r << 11 | g1 << 5 | b1);
        }
    }
    for (uint32_t r0 = 0; r0 < 32; ++r0) {
        for (uint32_t r1 = 0; r1 < 32; ++r1) ends.emplace_back(r0 << 11 | 0x2AA, r1 << 11 | 0x2AA);
    }
    constexpr uint32_t kRowBlocks = 64;
    const uint32_t bands = static_cast<uint32_t>(ends.size()) / kRowBlocks;
    for (const D3DX_SURFACEFORMAT format : {D3DX_SF_DXT1, D3DX_SF_DXT3, D3DX_SF_DXT5}) {
        TestSurface blocks(format, 4 * kRowBlocks, 4 * bands);
        const uint32_t size = blocks.info.blockBytes;
        std::mt19937 random(5);
        for (size_t i = 0; i < ends.size(); ++i) {
            uint8_t* block =
                blocks.Row(static_cast<uint32_t>(i / kRowBlocks)) + i % kRowBlocks * size;
            const uint64_t alpha = uint64_t{random()} << 32 | random();
            const uint64_t colour = uint64_t{0x1B1B1B1Bu ^ (random() & 0x0F0F0F0Fu)} << 32 |
                                    uint32_t{ends[i].second} << 16 | ends[i].first;
            if (size == 16) std::memcpy(block, &alpha, 8);
            std::memcpy(block + size - 8, &colour, 8);
        }
        TestSurface reference(D3DX_SF_A8R8G8B8, 4 * kRowBlocks, 4 * bands);
        ASSERT_EQ(ConvertSurfaceReference(blocks.view, reference.view, D3DX_FT_POINT), S_OK);
        for (const KernelLevel level : MachineKernelLevels()) {
            SCOPED_TRACE(std::string(blocks.info.name) +
                         (std::string(", ") + KernelLevelName(level)));
            TestSurface fast(D3DX_SF_A8R8G8B8, 4 * kRowBlocks, 4 * bands);
            KernelRun ran;
            ASSERT_EQ(ConvertSurfaceAtLevel(blocks.view, fast.view, D3DX_FT_POINT, level, &ran),
                      S_OK);
            ExpectRan(ran, "dxt_to_packed", level);
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < fast.bytes.size(); ++i) {
                if (fast.bytes[i] != reference.bytes[i] && differ++ == 0) first = i;
            }
            EXPECT_EQ(differ, 0u) << "first at byte " << first;
        }
    }
}
