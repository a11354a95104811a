// One Wine session of a Windows build, as the tests start it: a fresh directory under the
// test run's prefix root, a fresh Xvfb screen, the files the session leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct WineCase {
    std::string name;
    int bits = 0;         // 32 or 64: which Windows build
    int screenDepth = 0;  // of the Xvfb screen
    std::string prefix;   // "desktop": Wine's 1024x768 virtual desktop; "plain": Xvfb's screen
};
void PrintTo(const WineCase& c, std::ostream* out);
std::string WineCaseName(const testing::TestParamInfo<WineCase>& info);

// The cases for every Windows build the tests were configured with, named "win32_<name>".
std::vector<WineCase> ConfiguredCases(std::initializer_list<WineCase> cases);

struct WineSession {
    bool finished = false;  // the session script ended with status 0
    std::string dir;        // its working directory
    std::string File(const std::string& name) const;
};

// Runs wine_run.sh WHAT for the case in a fresh directory; with resultIsDirectory, result.html
// exists there as a directory beforehand.
WineSession RunWine(const char* what, const WineCase& c, bool resultIsDirectory = false);

bool IsDirectory(const std::string& path);
