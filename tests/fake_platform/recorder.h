// Inside the fake platform: the call log, the current script and the object registry.
#pragma once

#include <memory>
#include <string>

#include "tests/fake_platform/fake_platform.h"

namespace fake {

// Keeps the fake platform's own allocations out of the failure injection while it lives.
class AllocationPause {
  public:
    AllocationPause();
    ~AllocationPause();
    AllocationPause(const AllocationPause&) = delete;
    AllocationPause& operator=(const AllocationPause&) = delete;
};

// printf into a std::string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Record(const std::string& call);
void RecordError(const std::string& error);

// A reference-counted fake object. Objects stay in the registry until Reset, so a release
// too many is seen and reported instead of touching freed memory.
class Tracked {
  public:
    explicit Tracked(std::string name) : name_(std::move(name)) {}
    virtual ~Tracked() = default;
    const std::string& Name() const { return name_; }
    int References() const { return references_; }

    ULONG DoAddRef();
    ULONG DoRelease();
    // False (and an error recorded) when the caller holds no reference any more.
    bool CheckAlive(const char* method) const;
    // The interface pointer that callers hold.
    virtual const void* Interface() const = 0;

  protected:
    // Runs when the last reference goes.
    virtual void LastReleased() {}

  private:
    std::string name_;
    int references_ = 1;
};

// Registers a new object with one reference; its name is `kind` and a running number.
template <typename T, typename... Args>
T* Make(const char* kind, Args&&... args);

void Register(std::unique_ptr<Tracked> object);
std::string NextName(const char* kind);

template <typename T, typename... Args>
T* Make(const char* kind, Args&&... args) {
    auto object = std::make_unique<T>(NextName(kind), std::forward<Args>(args)...);
    T* raw = object.get();
    Register(std::move(object));
    return raw;
}

void RecordMessage(const Message& message);

// "null" or the object's name.
std::string NameOf(const void* object);
std::string GuidText(const GUID& guid);

}  // namespace fake
