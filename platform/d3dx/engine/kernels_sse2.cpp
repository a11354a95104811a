// The SSE2 level: its steps (sse2_*_steps.h, every function compiled for SSE2 whatever the build's
// target) and its entry table. What it has no steps for, the portable level does.
#include "platform/d3dx/engine/kernel_levels.h"
#include "platform/d3dx/engine/sse2_layout_steps.h"
#include "platform/d3dx/engine/sse2_packed_steps.h"
#include "platform/d3dx/engine/sse2_yuv_steps.h"

namespace {

PackedStepsFn Sse2Packed(PackedKernel kernel, const PackedPlan& p) {
    const int sb = p.sourceBytes, tb = p.targetBytes;
    switch (kernel) {
        case PackedKernel::Mask:
            if (sb != tb) return nullptr;
            return sb == 1   ? kernels_sse2::MaskSteps<1>
                   : sb == 2 ? kernels_sse2::MaskSteps<2>
                   : sb == 4 ? kernels_sse2::MaskSteps<4>
                             : nullptr;
        case PackedKernel::Layout:
            return LayoutStepsOf<kernels_sse2::LayoutStepsEntry>(p);
        case PackedKernel::Byte:
            return sb == 4 && tb == 1 ? kernels_sse2::ByteSteps : nullptr;
        case PackedKernel::Spread:
        case PackedKernel::Move:  // one byte into one byte of 32-bit pixels (A8 into A8R8G8B8)
            return SpreadsBytes(p) ? kernels_sse2::SpreadBytesSteps : nullptr;
        case PackedKernel::LumaBytes:
        case PackedKernel::LumaAlphaWords:
        case PackedKernel::LumaWords:
        case PackedKernel::Field16:
        case PackedKernel::Field:
        case PackedKernel::Luma:
        case PackedKernel::Lookup:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

extern const LevelSteps kSse2Steps = {KernelLevel::Sse2, Sse2Packed, kernels_sse2::WordsToYuvSteps,
                                      kernels_sse2::YuvToWordsSteps, nullptr};
