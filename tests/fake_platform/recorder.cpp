/*
 * Holds the state of one test in a single process-wide object: the script the fakes answer from,
 * and the calls, errors, messages and objects they add. Reset starts a test by replacing the
 * script and emptying the rest. Functions that may allocate here hold an AllocationPause, so the
 * bookkeeping does not count towards the injected allocation failures.
 */
#include "tests/fake_platform/recorder.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace fake {
namespace {

struct State {
    Script script;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::vector<std::unique_ptr<Tracked>> objects;
    std::map<std::string, int> numbers;
    std::vector<Message> messages;
};

// Built on first use and never deleted, so it stays usable while other static objects are
// destroyed.
State& TheState() {
    static State* state = [] {
        AllocationPause pause;
        return new State;
    }();
    return *state;
}

}  // namespace

// Text beyond 511 characters is cut off.
std::string Printf(const char* format, ...) {
    AllocationPause pause;
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

void Record(const std::string& call) {
    AllocationPause pause;
    TheState().log.push_back(call);
}

void RecordError(const std::string& error) {
    AllocationPause pause;
    TheState().errors.push_back(error);
}

// A released object is not revived: the call returns 0 and leaves an error but no log entry.
ULONG Tracked::DoAddRef() {
    AllocationPause pause;
    if (!CheckAlive("AddRef")) return 0;
    ++references_;
    Record(name_ + ".AddRef()");
    return static_cast<ULONG>(references_);
}

// Logged before the check, so a surplus release appears in the log as well as in the errors. A new
// object holds 1: AddRef gives 2, two releases return 1 and 0, and a third returns 0 without
// taking the count below zero.
ULONG Tracked::DoRelease() {
    AllocationPause pause;
    Record(name_ + ".Release()");
    if (references_ <= 0) {
        RecordError(name_ + ".Release() without a reference");
        return 0;
    }
    if (--references_ == 0) LastReleased();
    return static_cast<ULONG>(references_);
}

bool Tracked::CheckAlive(const char* method) const {
    if (references_ > 0) return true;
    RecordError(name_ + "." + method + "() after its last release");
    return false;
}

void Register(std::unique_ptr<Tracked> object) {
    AllocationPause pause;
    TheState().objects.push_back(std::move(object));
}

// Each kind counts from 1 after a Reset: "texture" gives texture1, then texture2.
std::string NextName(const char* kind) {
    AllocationPause pause;
    return kind + std::to_string(++TheState().numbers[kind]);
}

// Released objects are still found by name, since they stay registered until Reset.
std::string NameOf(const void* object) {
    AllocationPause pause;
    if (!object) return "null";
    for (const auto& tracked : TheState().objects) {
        if (tracked->Interface() == object) return tracked->Name();
    }
    return Printf("%p", object);
}

std::string GuidText(const GUID& guid) {
    return Printf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
}

// Destroys the registered objects, so pointers kept from the previous test dangle afterwards.
void Reset(Script script) {
    AllocationPause pause;
    State& state = TheState();
    state.script = std::move(script);
    state.log.clear();
    state.errors.clear();
    state.objects.clear();
    state.numbers.clear();
    state.messages.clear();
}

Script& CurrentScript() { return TheState().script; }
const std::vector<std::string>& Log() { return TheState().log; }
const std::vector<std::string>& Errors() { return TheState().errors; }
const std::vector<Message>& Messages() { return TheState().messages; }

std::vector<std::string> LogStartingWith(const std::string& prefix) {
    AllocationPause pause;
    std::vector<std::string> found;
    for (const std::string& call : TheState().log) {
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    }
    return found;
}

int LiveObjects() {
    int live = 0;
    for (const auto& object : TheState().objects) live += object->References() > 0 ? 1 : 0;
    return live;
}

int ObjectsMade() { return static_cast<int>(TheState().objects.size()); }

void RecordMessage(const Message& message) {
    AllocationPause pause;
    TheState().messages.push_back(message);
}

}  // namespace fake
