/*
 * Gives tests a throwaway working directory, byte-exact file access, shell commands with captured
 * output and a readable account of where two texts part. The working directory belongs to the
 * whole process, so relative paths anywhere in the program follow the scope object, and nested
 * scopes must end in reverse order.
 */
#include "tests/support/test_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace files {

ScopedWorkingDirectory::ScopedWorkingDirectory() {
    previous_ = std::filesystem::current_path().string();
    // mkdtemp overwrites the six X's in place, so afterwards the string holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "enumformats-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    // The process leaves the directory before it is removed, and the error code keeps both calls
    // from throwing out of a destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    // Reading to the end before pclose keeps a command with much output from blocking on a full
    // pipe; appending by count keeps NUL bytes.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

namespace {

// Some bytes around `offset`, with CR and LF shown as \r and \n.
std::string Context(const std::string& bytes, std::size_t offset) {
    // Offsets are unsigned, so one below 40 is clamped instead of wrapping: 10 starts at 0, 100 at
    // 60.
    const std::size_t begin = offset < 40 ? 0 : offset - 40;
    std::string shown;
    for (std::size_t i = begin; i < bytes.size() && i < offset + 40; ++i) {
        if (i == offset) shown += "[HERE]";
        const char c = bytes[i];
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    }
    return shown;
}

}  // namespace

std::string DescribeDifference(const std::string& expected, const std::string& actual) {
    std::size_t offset = 0;
    // When one text is a prefix of the other, the loop stops at the shorter length: "abc" against
    // "abcd" differs at offset 3, where the shorter one shows no marker.
    while (offset < expected.size() && offset < actual.size() &&
           expected[offset] == actual[offset]) {
        ++offset;
    }
    if (offset == expected.size() && offset == actual.size()) return "";
    std::ostringstream out;
    out << "first difference at offset " << offset << " (expected " << expected.size()
        << " bytes, got " << actual.size() << ")\n  expected: " << Context(expected, offset)
        << "\n  actual:   " << Context(actual, offset);
    return out.str();
}

}  // namespace files
