// The luminance kernels' single-precision divides (rounded twice at AVX2, fused at AVX-512): the
// quotient of every weighted sum each plan can meet, and every colour converted while the
// rounding mode is not to nearest (where the vector loops must not use it).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/d3dx/engine/engine_testing.h"
#include "platform/d3dx/engine/packed_kernels.h"
#include "tests/platform/d3dx_engine/test_surface.h"

namespace {

// The nearest integer to the exact product w * f of a positive float f (halves to even), in
// integers: what the AVX-512 steps' fused multiply-add w * f + 2^23 keeps, rounded once to a
// float whose spacing there is one.
uint64_t NearestToExactProduct(uint64_t w, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint64_t product = w * ((bits & 0x7FFFFFu) | 0x800000u);  // w * f * 2^shift
    const int shift = 150 - static_cast<int>(bits >> 23);
    if (shift <= 0 || shift >= 64 || product >= (uint64_t{1} << 63)) {
        ADD_FAILURE() << "product out of the range this check handles";
        return 0;
    }
    uint64_t q = product >> shift;
    const uint64_t rest = product & ((uint64_t{1} << shift) - 1), half = uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && q % 2 == 1)) ++q;
    return q;
}

// For every plan the AVX2 and AVX-512 luminance loops take, every weighted sum w up to the plan's
// limit, floor((w + add) / divisor) is both w as a float times lumaInverse, rounded to a float,
// then to the nearest integer (halves to even, as the AVX2 conversion does), and the nearest
// integer to the exact product w * lumaInverse (the AVX-512 fused multiply-add), which stays
// below 2^23.
TEST(LumaKernels, SinglePrecisionQuotientsAreExactOverEverySum) {
    int plans = 0;
    for (const FormatInfo& source : FormatTable()) {
        for (const FormatInfo& target : FormatTable()) {
            if (!IsPackedKernelFormat(source) || !IsPackedKernelFormat(target)) continue;
            const PackedPlan plan = MakePackedPlan(source, target);
            if (!TakesLumaBytes(plan) && !TakesLumaAlphaWords(plan)) continue;
            ++plans;
            SCOPED_TRACE(std::string(source.name) + " to " + target.name);
            const LumaPlan& l = plan.luma;
            ASSERT_GT(l.lumaInverse, 0.0f);
            uint64_t wrong = 0, first = 0, fusedWrong = 0, fusedFirst = 0;
            for (uint64_t w = 0; w + l.add <= l.limit; ++w) {
                const uint64_t exact = (w + l.add) / l.divisor;
                // A volatile float is rounded to single precision also where the product is
                // evaluated in extended precision (x87).
                volatile float product = static_cast<float>(w) * l.lumaInverse;
                const auto q = static_cast<uint64_t>(std::nearbyint(product));
                if (q != exact && wrong++ == 0) first = w;
                const uint64_t fused = NearestToExactProduct(w, l.lumaInverse);
                if ((fused != exact || fused >= (uint64_t{1} << 23)) && fusedWrong++ == 0) {
                    fusedFirst = w;
                }
            }
            EXPECT_EQ(wrong, 0u) << "first at weighted sum " << first;
            EXPECT_EQ(fusedWrong, 0u) << "fused: first at weighted sum " << fusedFirst;
        }
    }
    EXPECT_GT(plans, 0) << "no plan takes the AVX2 luminance loops";
}

// Sets the rounding mode for a scope, and sets it back.
class RoundingMode {
  public:
    explicit RoundingMode(int mode) : saved_(std::fegetround()) { set_ = std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(saved_); }
    bool Set() const { return set_ == 0; }

  private:
    int saved_, set_;
};

// A million random colours (random alpha too) into L8 and A8L8 in each rounding mode other
// than to nearest, through each level's kernels: the exact round(0.2125 R + 0.7154 G +
// 0.0721 B), alpha kept. (In to nearest every colour is LuminanceOfEveryColourIsExact's.)
TEST(LumaKernels, ColoursAreExactInEveryRoundingMode) {
    constexpr uint32_t kWidth = 1024, kHeight = 1024;
    TestSurface argb(D3DX_SF_A8R8G8B8, kWidth, kHeight);
    std::mt19937 random(3);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        const uint32_t v = random();
        std::memcpy(argb.bytes.data() + size_t{i} * 4, &v, 4);
    }
    const struct {
        int mode;
        const char* name;
    } modes[] = {{FE_DOWNWARD, "downward"}, {FE_UPWARD, "upward"}, {FE_TOWARDZERO, "toward zero"}};
    for (const auto& m : modes) {
        for (const D3DX_SURFACEFORMAT target : {D3DX_SF_L8, D3DX_SF_A8L8}) {
            for (const KernelLevel level : MachineKernelLevels()) {
                TestSurface out(target, kWidth, kHeight);
                SCOPED_TRACE(std::string(out.info.name) + ", rounding " + m.name +
                             (std::string(", ") + KernelLevelName(level)));
                KernelRun ran;
                {
                    const RoundingMode mode(m.mode);
                    ASSERT_TRUE(mode.Set());
                    ASSERT_EQ(
                        ConvertSurfaceAtLevel(argb.view, out.view, D3DX_FT_POINT, level, &ran),
                        S_OK);
                }
                ASSERT_NE(ran.kernel, nullptr) << "the general path ran";
                const LumaMismatches wrong = CountLumaMismatches(argb, out);
                EXPECT_EQ(wrong.count, 0u) << "first at RGB " << std::hex << wrong.first;
            }
        }
    }
}

}  // namespace
