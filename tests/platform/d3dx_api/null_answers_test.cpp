// Our D3DX over a DirectDraw that answers success and hands back nothing: each DirectDraw or
// Direct3D call that hands back an object or a pointer is made, by the test-only fault
// injector, to answer S_OK with it null. D3DX must answer the call's failure with its own
// code, hand back nothing and leave nothing alive.
#include <gtest/gtest.h>

#include <string>

#include "platform/fault/fault_injection.h"
#include "started_d3dx.h"

namespace {

using fault::Mode;

// The nth call named `call` answers success and hands back null.
void NullAnswerAt(const char* call, unsigned long nth = 1) {
    fault::ArmNamed(call, nth, Mode::kNullSuccess);
}

// Whether the armed call was made since it was armed.
bool ArmedCallMade() { return fault::FailedCall() != nullptr; }

struct NullCase {
    const char* call;
    unsigned long nth;
    HRESULT expected;
};

std::string Trace(const NullCase& c) { return std::string(c.call) + " #" + std::to_string(c.nth); }

TEST(D3DXInitializeOverNulls, AnswersTheMissingObjectsCode) {
    const NullCase cases[] = {
        {"DirectDrawCreateEx", 1, D3DXERR_NODIRECTDRAWAVAILABLE},
        {"IUnknown::QueryInterface", 1, D3DXERR_NODIRECT3DAVAILABLE},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(Trace(c));
        NullAnswerAt(c.call, c.nth);
        EXPECT_EQ(c.expected, D3DXInitialize());
        EXPECT_TRUE(ArmedCallMade());
        fault::Arm(0);
        EXPECT_EQ(D3DXERR_D3DXNOTSTARTEDYET, D3DXUninitialize()) << "D3DX was left started";
        EXPECT_EQ(0u, SoftwareDisplayLiveObjects());
    }
}

class D3DXOverNulls : public StartedD3DX {
  protected:
    void TearDown() override {
        fault::Arm(0);
        StartedD3DX::TearDown();
    }
};

TEST_F(D3DXOverNulls, ContextCreationFailsWithTheCodeOfTheMissingObject) {
    const NullCase cases[] = {
        {"DirectDrawCreateEx", 1, D3DXERR_NODIRECTDRAWAVAILABLE},
        {"IDirectDraw7::CreateSurface", 1, DDERR_GENERIC},  // the render target
        {"IDirectDraw7::CreateSurface", 2, DDERR_GENERIC},  // its depth buffer
        {"IUnknown::QueryInterface", 1, D3DXERR_NODIRECT3DAVAILABLE},
        {"IDirect3D7::CreateDevice", 1, D3DXERR_NODIRECT3DDEVICEAVAILABLE},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(Trace(c));
        NullAnswerAt(c.call, c.nth);
        LPD3DXCONTEXT context = nullptr;
        EXPECT_EQ(c.expected, D3DXCreateContextEx(D3DX_DEFAULT, 0, Window(), nullptr, 32,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 640, 480, D3DX_DEFAULT, &context));
        EXPECT_TRUE(ArmedCallMade());
        EXPECT_EQ(nullptr, context);
        if (context) context->Release();
        fault::Arm(0);
        EXPECT_EQ(0u, SoftwareDisplayLiveObjects());
    }
}

class D3DXDeviceOverNulls : public D3DXDevice7 {
  protected:
    void TearDown() override {
        fault::Arm(0);
        D3DXDevice7::TearDown();
    }
};

TEST_F(D3DXDeviceOverNulls, TextureCreationFailsAndHandsBackNoTexture) {
    const NullCase cases[] = {
        {"IDirect3DDevice7::GetRenderTarget", 1, D3DXERR_INVALIDPARAMETER},
        {"IDirectDrawSurface7::GetDDInterface", 1, D3DXERR_NODIRECTDRAWAVAILABLE},
        {"IUnknown::QueryInterface", 1, D3DXERR_NODIRECTDRAWAVAILABLE},
        {"IDirectDraw7::CreateSurface", 1, D3DXERR_NOTEXTURE},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(Trace(c));
        DWORD width = 1, height = 1;
        D3DX_SURFACEFORMAT format = D3DX_SF_R5G6B5;
        ComPtr<IDirectDrawSurface7> texture;
        NullAnswerAt(c.call, c.nth);
        EXPECT_EQ(c.expected, D3DXCreateTexture(device_.Get(), nullptr, &width, &height, &format,
                                                nullptr, &texture, nullptr));
        EXPECT_TRUE(ArmedCallMade());
        EXPECT_FALSE(texture);
        fault::Arm(0);
    }
}

TEST_F(D3DXDeviceOverNulls, ALoadWhoseLockGivesNoMemoryFailsAndUnlocksBoth) {
    // Lock 1 is the source's, lock 2 the target's.
    for (unsigned long lock : {1ul, 2ul}) {
        SCOPED_TRACE("lock " + std::to_string(lock));
        ComPtr<IDirectDrawSurface7> source = MakeTexture(D3DX_SF_A8R8G8B8, 2, 2);
        ComPtr<IDirectDrawSurface7> target = MakeTexture(D3DX_SF_R5G6B5, 2, 2);
        ASSERT_TRUE(source && target);
        WritePixels(source.Get(), {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
        NullAnswerAt("IDirectDrawSurface7::Lock", lock);
        EXPECT_EQ(DDERR_GENERIC,
                  D3DXLoadTextureFromSurface(device_.Get(), target.Get(), 0, source.Get(), nullptr,
                                             nullptr, D3DX_FT_POINT));
        EXPECT_TRUE(ArmedCallMade());
        fault::Arm(0);
        // Both locks were undone, and nothing was converted into the target.
        EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}),
                  ReadPixels(source.Get()));
        DDSURFACEDESC2 desc = Lock(target.Get());
        ASSERT_NE(nullptr, desc.lpSurface);
        EXPECT_EQ(0u, *static_cast<const uint16_t*>(desc.lpSurface));
        target->Unlock(nullptr);
    }
}

// The number of formats of each class D3DX lists at 640x480 in 16 bits, learnt afresh.
struct Counts {
    DWORD renderTargets;
    DWORD textures;
};
Counts CountFormats(unsigned long nullDeviceAt) {
    EXPECT_EQ(S_OK, D3DXInitialize());
    if (nullDeviceAt) NullAnswerAt("IDirect3D7::CreateDevice", nullDeviceAt);
    D3DX_VIDMODE mode = {640, 480, 16, 0};
    Counts counts = {D3DXGetMaxSurfaceFormats(D3DX_DEFAULT, &mode, D3DX_SC_COLORRENDERTGT),
                     D3DXGetMaxSurfaceFormats(D3DX_DEFAULT, &mode, D3DX_SC_COLORTEXTURE)};
    EXPECT_EQ(S_OK, D3DXUninitialize());
    return counts;
}

TEST(D3DXSurfaceFormatsOverNulls, ATrialDeviceThatComesBackNullIsNeverListed) {
    const Counts full = CountFormats(0);
    ASSERT_GT(full.renderTargets, 0u);
    ASSERT_GT(full.textures, 0u);
    // Each trial device in turn comes back null: a render target's trial drops that target,
    // the texture trial drops every texture format.
    DWORD droppedTargets = 0;
    bool droppedTextures = false;
    for (unsigned long trial = 1;; ++trial) {
        SCOPED_TRACE("CreateDevice #" + std::to_string(trial));
        const Counts counts = CountFormats(trial);
        const bool made = ArmedCallMade();
        fault::Arm(0);
        EXPECT_EQ(0u, SoftwareDisplayLiveObjects());
        if (!made) break;
        EXPECT_LE(counts.renderTargets, full.renderTargets);
        EXPECT_GE(counts.renderTargets + 1, full.renderTargets);
        EXPECT_TRUE(counts.textures == full.textures || counts.textures == 0);
        droppedTargets += full.renderTargets - counts.renderTargets;
        droppedTextures |= counts.textures == 0;
        ASSERT_LT(trial, 1000u);
    }
    EXPECT_EQ(full.renderTargets, droppedTargets);
    EXPECT_TRUE(droppedTextures);
}

}  // namespace
