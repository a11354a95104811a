// The AVX-512 level: only what it closes that AVX2 cannot (ARGB into L8 and A8L8, sixteen fused
// quotients a vector; a byte out of 32-bit pixels, 64 a step; YUY2 and UYVY both ways, sixteen
// macropixels a step), and its entry table. Everything else the AVX2 level and those below do.
#include "platform/d3dx/engine/avx512_luma_steps.h"
#include "platform/d3dx/engine/avx512_packed_steps.h"
#include "platform/d3dx/engine/avx512_yuv_steps.h"
#include "platform/d3dx/engine/kernel_levels.h"

namespace {

PackedStepsFn Avx512Packed(PackedKernel kernel, const PackedPlan& p) {
    switch (kernel) {
        case PackedKernel::LumaBytes:
            return p.sourceBytes == 4 && p.targetBytes == 1 ? kernels_avx512::LumaBytesSteps
                                                            : nullptr;
        case PackedKernel::Byte:
            return p.sourceBytes == 4 && p.targetBytes == 1 ? kernels_avx512::ByteSteps : nullptr;
        case PackedKernel::LumaAlphaWords:
            return p.sourceBytes == 4 && p.targetBytes == 2 ? kernels_avx512::LumaAlphaWordsSteps
                                                            : nullptr;
        case PackedKernel::Mask:
        case PackedKernel::LumaWords:
        case PackedKernel::Layout:
        case PackedKernel::Spread:
        case PackedKernel::Move:
        case PackedKernel::Field16:
        case PackedKernel::Field:
        case PackedKernel::Luma:
        case PackedKernel::Lookup:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

extern const LevelSteps kAvx512Steps = {KernelLevel::Avx512, Avx512Packed,
                                        kernels_avx512::WordsToYuvSteps,
                                        kernels_avx512::YuvToWordsSteps, nullptr};
