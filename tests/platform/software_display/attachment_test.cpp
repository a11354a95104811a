// Depth buffers attached to render targets, and who holds whom.
#include "display_test.h"
#include "expected_formats.h"

namespace {

using AttachmentTest = DisplayTest;

ComPtr<IDirectDrawSurface7> Make(IDirectDraw7* dd, DWORD caps, DWORD width, DWORD height,
                                 const DDPIXELFORMAT& format) {
    DDSURFACEDESC2 request = SurfaceRequest(caps, width, height, &format);
    ComPtr<IDirectDrawSurface7> surface;
    EXPECT_EQ(dd->CreateSurface(&request, &surface, nullptr), DD_OK);
    return surface;
}

constexpr DWORD kTarget = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;

TEST_F(AttachmentTest, TheTargetHoldsItsDepthBufferAndHandsItOut) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirectDrawSurface7> target = Make(dd.Get(), kTarget, 64, 32, kX8R8G8B8);
    ComPtr<IDirectDrawSurface7> depth = Make(dd.Get(), DDSCAPS_ZBUFFER, 64, 32, kZ16);
    ASSERT_EQ(target->AddAttachedSurface(depth.Get()), DD_OK);
    EXPECT_EQ(RefCount(depth.Get()), 2u);

    DDSCAPS2 caps{DDSCAPS_ZBUFFER, 0, 0, {0}};
    ComPtr<IDirectDrawSurface7> found;
    ASSERT_EQ(target->GetAttachedSurface(&caps, &found), DD_OK);
    EXPECT_EQ(found.Get(), depth.Get());
    EXPECT_EQ(RefCount(depth.Get()), 3u) << "GetAttachedSurface adds a reference";
    found.Reset();

    caps.dwCaps = DDSCAPS_TEXTURE;
    IDirectDrawSurface7* none = reinterpret_cast<IDirectDrawSurface7*>(1);
    EXPECT_EQ(target->GetAttachedSurface(&caps, &none), DDERR_NOTFOUND);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(depth->GetAttachedSurface(&caps, &found), DDERR_NOTFOUND) << "nothing on it";
    EXPECT_EQ(target->GetAttachedSurface(nullptr, &found), DDERR_INVALIDPARAMS);
    EXPECT_EQ(target->GetAttachedSurface(&caps, nullptr), DDERR_INVALIDPARAMS);

    // Dropping our reference leaves the depth buffer to the target; it goes with it.
    EXPECT_EQ(depth->Release(), 1u);
    depth.Detach();
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 3u);
    caps.dwCaps = DDSCAPS_ZBUFFER;
    ASSERT_EQ(target->GetAttachedSurface(&caps, &found), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(found->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    EXPECT_EQ(Describe(desc.ddpfPixelFormat), Describe(kZ16));
    EXPECT_EQ(found->Unlock(nullptr), DD_OK);
    found.Reset();
    target.Reset();
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 1u) << "only DirectDraw is left";
}

TEST_F(AttachmentTest, OnlyOneMatchingDepthBufferAttaches) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirectDraw7> otherDd = MakeDirectDraw();
    ComPtr<IDirectDrawSurface7> target = Make(dd.Get(), kTarget, 16, 16, kR5G6B5);
    ComPtr<IDirectDrawSurface7> otherTarget = Make(dd.Get(), kTarget, 16, 16, kR5G6B5);
    ComPtr<IDirectDrawSurface7> depth = Make(dd.Get(), DDSCAPS_ZBUFFER, 16, 16, kZ16);
    ComPtr<IDirectDrawSurface7> secondDepth = Make(dd.Get(), DDSCAPS_ZBUFFER, 16, 16, kZ15S1);
    ComPtr<IDirectDrawSurface7> smallDepth = Make(dd.Get(), DDSCAPS_ZBUFFER, 8, 16, kZ16);
    ComPtr<IDirectDrawSurface7> foreignDepth = Make(otherDd.Get(), DDSCAPS_ZBUFFER, 16, 16, kZ16);
    ComPtr<IDirectDrawSurface7> texture = Make(dd.Get(), DDSCAPS_TEXTURE, 16, 16, kR5G6B5);
    ASSERT_EQ(target->AddAttachedSurface(depth.Get()), DD_OK);

    struct Case {
        const char* name;
        IDirectDrawSurface7* parent;
        IDirectDrawSurface7* attached;
        HRESULT expected;
    } cases[] = {
        {"nothing", otherTarget.Get(), nullptr, DDERR_INVALIDPARAMS},
        {"a texture", otherTarget.Get(), texture.Get(), DDERR_CANNOTATTACHSURFACE},
        {"a second depth buffer", target.Get(), secondDepth.Get(), DDERR_CANNOTATTACHSURFACE},
        {"one already attached elsewhere", otherTarget.Get(), depth.Get(),
         DDERR_SURFACEALREADYATTACHED},
        {"the same one again", target.Get(), depth.Get(), DDERR_SURFACEALREADYATTACHED},
        {"a depth buffer onto a depth buffer", secondDepth.Get(), smallDepth.Get(),
         DDERR_CANNOTATTACHSURFACE},
        {"one of another size", otherTarget.Get(), smallDepth.Get(), DDERR_CANNOTATTACHSURFACE},
        {"one of another DirectDraw", otherTarget.Get(), foreignDepth.Get(),
         DDERR_CANNOTATTACHSURFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ULONG before = c.attached ? RefCount(c.attached) : 0;
        EXPECT_EQ(c.parent->AddAttachedSurface(c.attached), c.expected);
        if (c.attached) {
            EXPECT_EQ(RefCount(c.attached), before) << "no reference taken";
        }
    }
    EXPECT_EQ(otherTarget->AddAttachedSurface(secondDepth.Get()), DD_OK);
}

TEST_F(AttachmentTest, EveryObjectHoldsWhatItWasMadeFrom) {
    ComPtr<IDirectDraw7> dd = MakeDirectDraw();
    ComPtr<IDirect3D7> d3d;
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, d3d.AsVoid()), S_OK);
    ComPtr<IDirectDrawSurface7> target = Make(dd.Get(), kTarget, 64, 64, kX8R8G8B8);
    ComPtr<IDirectDrawSurface7> depth = Make(dd.Get(), DDSCAPS_ZBUFFER, 64, 64, kZ32);
    ComPtr<IDirectDrawSurface7> texture = Make(dd.Get(), DDSCAPS_TEXTURE, 1, 1, kA8R8G8B8);
    ASSERT_EQ(target->AddAttachedSurface(depth.Get()), DD_OK);
    ComPtr<IDirect3DDevice7> device;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DTnLHalDevice, target.Get(), &device), D3D_OK);

    // DirectDraw: ours, the Direct3D object's and one per surface.
    EXPECT_EQ(RefCount(dd.Get()), 5u);
    EXPECT_EQ(RefCount(d3d.Get()), 2u) << "ours and the device's";
    EXPECT_EQ(RefCount(target.Get()), 2u) << "ours and the device's";
    EXPECT_EQ(RefCount(depth.Get()), 2u) << "ours and the target's";
    EXPECT_EQ(RefCount(device.Get()), 1u);
    EXPECT_EQ(RefCount(texture.Get()), 1u);
    EXPECT_EQ(SoftwareDisplayLiveObjects(), 6u);
    EXPECT_EQ(SoftwareDisplayReferences(), 5u + 2 + 2 + 2 + 1 + 1);

    ComPtr<IDirectDraw7> owner;
    ASSERT_EQ(texture->GetDDInterface(owner.AsVoid()), DD_OK);
    EXPECT_EQ(owner.Get(), dd.Get());
    EXPECT_EQ(RefCount(dd.Get()), 6u) << "GetDDInterface adds a reference";
    EXPECT_EQ(texture->GetDDInterface(nullptr), DDERR_INVALIDPARAMS);
}

// Releasing in any order frees everything exactly when its last holder lets go.
TEST_F(AttachmentTest, AnyReleaseOrderFreesEverything) {
    enum Object { kDd, kD3d, kTargetSurface, kDepth, kTexture, kDevice, kCount };
    const char* names[kCount] = {"DirectDraw", "Direct3D", "target", "depth", "texture", "device"};
    const Object orders[][kCount] = {
        {kDd, kD3d, kTargetSurface, kDepth, kTexture, kDevice},
        {kDevice, kTexture, kDepth, kTargetSurface, kD3d, kDd},
        {kTargetSurface, kDd, kDevice, kTexture, kD3d, kDepth},
        {kDepth, kDevice, kDd, kTargetSurface, kTexture, kD3d},
    };
    for (const auto& order : orders) {
        std::string trace;
        for (Object o : order) trace += std::string(names[o]) + " ";
        SCOPED_TRACE(trace);
        IUnknown* objects[kCount] = {};
        {
            ComPtr<IDirectDraw7> dd = MakeDirectDraw();
            ComPtr<IDirect3D7> d3d;
            ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, d3d.AsVoid()), S_OK);
            ComPtr<IDirectDrawSurface7> target = Make(dd.Get(), kTarget, 8, 8, kR5G6B5);
            ComPtr<IDirectDrawSurface7> depth = Make(dd.Get(), DDSCAPS_ZBUFFER, 8, 8, kZ16);
            ComPtr<IDirectDrawSurface7> texture = Make(dd.Get(), DDSCAPS_TEXTURE, 4, 4, kDXT1);
            ASSERT_EQ(target->AddAttachedSurface(depth.Get()), DD_OK);
            ComPtr<IDirect3DDevice7> device;
            ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, target.Get(), &device), D3D_OK);
            objects[kDd] = dd.Detach();
            objects[kD3d] = d3d.Detach();
            objects[kTargetSurface] = target.Detach();
            objects[kDepth] = depth.Detach();
            objects[kTexture] = texture.Detach();
            objects[kDevice] = device.Detach();
        }
        for (int i = 0; i < kCount; ++i) {
            objects[order[i]]->Release();
            objects[order[i]] = nullptr;
            // Whatever is still referenced by us still answers.
            for (IUnknown* object : objects) {
                if (!object) continue;
                ComPtr<IUnknown> unknown;
                EXPECT_EQ(object->QueryInterface(IID_IUnknown, unknown.AsVoid()), S_OK);
            }
        }
        EXPECT_EQ(SoftwareDisplayLiveObjects(), 0u);
    }
}

}  // namespace
