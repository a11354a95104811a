// ComPtr<T>: owns one COM reference, so that every object is released exactly once.
// Release order that matters is expressed by declaration order (members and locals are
// destroyed in reverse), or by an explicit Reset().
#pragma once

#include <utility>

template <typename T>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller already owns (no AddRef).
    static ComPtr Adopt(T* object) {
        ComPtr p;
        p.object_ = object;
        return p;
    }
    // Shares an object: adds a reference of its own.
    static ComPtr Share(T* object) {
        if (object) object->AddRef();
        return Adopt(object);
    }

    ComPtr(const ComPtr& other) : object_(other.object_) {
        if (object_) object_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Releases the reference now; the pointer becomes null.
    void Reset() {
        T* object = object_;
        object_ = nullptr;
        if (object) object->Release();
    }
    // Hands the reference over to the caller.
    T* Detach() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    // Borrows the object; no reference changes hands.
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // For out-parameters: releases what is held and gives the slot to fill.
    T** operator&() {
        Reset();
        return &object_;
    }
    // For out-parameters typed void** (QueryInterface, DirectDrawCreateEx, GetDDInterface).
    void** AsVoid() {
        Reset();
        return reinterpret_cast<void**>(&object_);
    }

  private:
    T* object_ = nullptr;
};
