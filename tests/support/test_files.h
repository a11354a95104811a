// Files for tests: a temporary working directory, whole-file reads and writes, shell commands
// with their output, byte-exact comparison.
#pragma once

#include <string>

namespace files {

// Makes a fresh directory, changes into it, and on destruction changes back and removes it.
class ScopedWorkingDirectory {
  public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string previous_;
    std::string path_;
};

bool FileExists(const std::string& path);
// The whole file, or an empty string if it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A text as one shell word, in single quotes (the text holds none).
std::string Quoted(const std::string& text);

// What a shell command wrote to standard output, and its exit code (-1 when it could not be
// run or did not exit).
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& command);

// Empty when equal; otherwise the first differing offset with some bytes of context of both.
std::string DescribeDifference(const std::string& expected, const std::string& actual);

}  // namespace files
