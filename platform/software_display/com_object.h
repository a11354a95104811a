// The base of every object of the software display: IUnknown for one interface, and the
// bookkeeping behind SoftwareDisplayLiveObjects / SoftwareDisplayReferences.
#pragma once

#include "platform/dx7.h"
#include "platform/fault/fault_injection.h"

namespace software_display {

// Adjust the display-wide counters (objects alive, references held).
void CountObjects(int delta);
void CountReferences(int delta);

// Implements IUnknown for an object that exposes Interface. Created with one reference;
// deletes itself when the last one is released.
template <typename Interface>
class ComObject : public Interface {
  public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        FAULT_POINT("IUnknown::QueryInterface", E_NOINTERFACE);
        if (!object) return DDERR_INVALIDPARAMS;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == interfaceId_) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        return QueryOtherInterface(iid, object);
    }

    ULONG STDMETHODCALLTYPE AddRef() override {
        CountReferences(+1);
        return ++references_;
    }

    ULONG STDMETHODCALLTYPE Release() override {
        CountReferences(-1);
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

  protected:
    explicit ComObject(const IID& interfaceId) : interfaceId_(interfaceId) {
        CountObjects(+1);
        CountReferences(+1);
    }
    virtual ~ComObject() { CountObjects(-1); }

    // Interfaces other than IUnknown and Interface; `object` is already null.
    virtual HRESULT QueryOtherInterface(REFIID, void**) { return E_NOINTERFACE; }

  private:
    const IID& interfaceId_;
    ULONG references_ = 1;
};

}  // namespace software_display
