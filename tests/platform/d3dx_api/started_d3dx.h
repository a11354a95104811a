// Test fixtures with D3DX started on the software display. At the end D3DX is stopped and no
// object of the display may be left alive.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx/d3dx.h"
#include "platform/software_display/software_display.h"

class StartedD3DX : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(D3DXInitialize(), S_OK); }
    void TearDown() override {
        EXPECT_EQ(D3DXUninitialize(), S_OK);
        EXPECT_EQ(SoftwareDisplayLiveObjects(), 0u) << "objects of the display left alive";
    }

    // A window handle for windowed contexts (the display only keeps it).
    HWND Window() { return &window_; }

  private:
    HWND__ window_ = {};
};

// With a windowed 32-bit context and its device, as the report's depth sections have them.
class D3DXDevice7 : public StartedD3DX {
  protected:
    void SetUp() override {
        StartedD3DX::SetUp();
        ASSERT_EQ(
            D3DXCreateContextEx(D3DX_DEFAULT, 0, Window(), nullptr, 32, D3DX_DEFAULT, D3DX_DEFAULT,
                                D3DX_DEFAULT, D3DX_DEFAULT, 640, 480, D3DX_DEFAULT, &context_),
            S_OK);
        device_ = ComPtr<IDirect3DDevice7>::Adopt(context_->GetD3DDevice());
    }
    void TearDown() override {
        device_.Reset();
        if (context_) context_->Release();
        StartedD3DX::TearDown();
    }

    // The D3DX formats the device enumerates for textures, named ones only, in order.
    std::vector<D3DX_SURFACEFORMAT> EnumeratedTextureFormats() {
        std::vector<D3DX_SURFACEFORMAT> formats;
        device_->EnumTextureFormats(
            [](LPDDPIXELFORMAT format, LPVOID list) -> HRESULT {
                D3DX_SURFACEFORMAT named = D3DXMakeSurfaceFormat(format);
                if (named != D3DX_SF_UNKNOWN)
                    static_cast<std::vector<D3DX_SURFACEFORMAT>*>(list)->push_back(named);
                return D3DENUMRET_OK;
            },
            &formats);
        return formats;
    }

    // A texture of exactly that format and size, or a test failure.
    ComPtr<IDirectDrawSurface7> MakeTexture(D3DX_SURFACEFORMAT format, DWORD width, DWORD height) {
        D3DX_SURFACEFORMAT made = format;
        DWORD w = width, h = height;
        ComPtr<IDirectDrawSurface7> texture;
        EXPECT_EQ(
            D3DXCreateTexture(device_.Get(), nullptr, &w, &h, &made, nullptr, &texture, nullptr),
            S_OK);
        EXPECT_EQ(made, format);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        return texture;
    }

    // Writes 32-bit pixels, row by row, into an A8R8G8B8 surface.
    void WritePixels(IDirectDrawSurface7* surface, const std::vector<uint32_t>& pixels) {
        DDSURFACEDESC2 desc = Lock(surface);
        ASSERT_NE(desc.lpSurface, nullptr);
        for (DWORD y = 0; y < desc.dwHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch,
                        &pixels[y * desc.dwWidth], desc.dwWidth * 4);
        surface->Unlock(nullptr);
    }

    // Reads the 32-bit pixels of an A8R8G8B8 surface, row by row.
    std::vector<uint32_t> ReadPixels(IDirectDrawSurface7* surface) {
        DDSURFACEDESC2 desc = Lock(surface);
        std::vector<uint32_t> pixels(desc.dwWidth * desc.dwHeight);
        if (!desc.lpSurface) return pixels;
        for (DWORD y = 0; y < desc.dwHeight; ++y)
            std::memcpy(&pixels[y * desc.dwWidth],
                        static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch, desc.dwWidth * 4);
        surface->Unlock(nullptr);
        return pixels;
    }

    // Locks the whole surface; a failed lock is a test failure and leaves lpSurface null.
    DDSURFACEDESC2 Lock(IDirectDrawSurface7* surface) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        return desc;
    }

    LPD3DXCONTEXT context_ = nullptr;
    ComPtr<IDirect3DDevice7> device_;
};
