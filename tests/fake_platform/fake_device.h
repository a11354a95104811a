// A fake device for tests that call the D3D method's pieces directly: made through the fake
// D3DXCreateContextEx for a depth, released (with its context) on destruction.
#pragma once

#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "tests/fake_platform/fake_platform.h"

namespace fake {

class FakeDeviceHolder {
  public:
    explicit FakeDeviceHolder(DWORD depth = 16) {
        D3DXCreateContextEx(D3DX_DEFAULT, 0, nullptr, nullptr, depth, D3DX_DEFAULT, D3DX_DEFAULT,
                            D3DX_DEFAULT, D3DX_DEFAULT, 640, 480, D3DX_DEFAULT, &context_);
        if (context_) device_ = ComPtr<IDirect3DDevice7>::Adopt(context_->GetD3DDevice());
        logStart_ = Log().size();
    }
    IDirect3DDevice7* Get() const { return device_.Get(); }
    // The calls logged since the device was made.
    std::vector<std::string> CallsSince() const {
        return std::vector<std::string>(Log().begin() + static_cast<long>(logStart_), Log().end());
    }

  private:
    ComPtr<ID3DXContext> context_;
    ComPtr<IDirect3DDevice7> device_;  // released before the context
    std::size_t logStart_ = 0;
};

}  // namespace fake
