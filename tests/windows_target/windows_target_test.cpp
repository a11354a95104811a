// Every program of the Windows builds runs on Windows XP (32-bit: SP3; 64-bit: x64 SP2) and,
// in the 32-bit build, on an i686 without SSE: its PE headers name that system, it imports
// only reviewed functions that system exports, and no function outside the reviewed list of
// CPUID-chosen ones holds an instruction beyond the i686 with x87 floating point.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/windows_target/pe_check.h"

namespace {

struct Program {
    std::string name;  // "win32_enumformats"
    int bits = 0;
    std::string path;
};
void PrintTo(const Program& p, std::ostream* out) { *out << p.path; }

// The programs of both builds, or of the 32-bit build only.
std::vector<Program> Programs(bool only32 = false) {
    std::vector<Program> programs;
    for (int bits : {32, 64}) {
        if (only32 && bits != 32) continue;
        std::string build = bits == 32 ? WINDOWS_BUILD32 : WINDOWS_BUILD64;
        if (build.empty()) continue;
        std::istringstream names(WINDOWS_PROGRAMS);
        for (std::string file; std::getline(names, file, ',');) {
            std::string stem = file.substr(0, file.rfind('.'));
            for (char& c : stem)
                if (c == '-') c = '_';
            programs.push_back(
                {"win" + std::to_string(bits) + "_" + stem, bits, build + "/" + file});
        }
    }
    return programs;
}

// Everything the command writes to standard output; empty if it failed.
std::string Output(const std::string& command) {
    const files::CommandResult result = files::RunCommand(command);
    return result.exitCode == 0 ? result.output : std::string();
}

std::string Objdump(const Program& p, const char* options) {
    return Output(std::string(p.bits == 32 ? OBJDUMP32 : OBJDUMP64) + " " + options + " '" +
                  p.path + "'");
}

AllowList ListFile(const std::string& name, int keyFields) {
    const std::string path = std::string(ALLOW_LISTS) + "/" + name;
    EXPECT_TRUE(files::FileExists(path)) << path;
    AllowList list = ReadAllowList(files::ReadFile(path), keyFields);
    for (const std::string& fault : list.faults) ADD_FAILURE() << name << ": " << fault;
    return list;
}

class WindowsProgram : public testing::TestWithParam<Program> {};

TEST_P(WindowsProgram, HeadersNameWindowsXp) {
    const Program& p = GetParam();
    PeHeaders headers;
    ASSERT_EQ(ReadPeHeaders(Objdump(p, "-p"), &headers), "") << p.path;
    std::cout << p.path << ": " << headers.magic << ", OS version " << headers.osMajor << "."
              << headers.osMinor << ", subsystem version " << headers.subsystemMajor << "."
              << headers.subsystemMinor << "\n";
    EXPECT_EQ(headers.magic, p.bits == 32 ? "PE32" : "PE32+");
    // Windows refuses to start a program whose header names a later version than its own.
    const int limit = p.bits == 32 ? 501 : 502;
    const int os = headers.osMajor * 100 + headers.osMinor;
    const int subsystem = headers.subsystemMajor * 100 + headers.subsystemMinor;
    if (p.bits == 32) {
        EXPECT_LE(os, limit) << "operating system version beyond Windows XP (5.1)";
        EXPECT_LE(subsystem, limit) << "subsystem version beyond Windows XP (5.1)";
    } else {
        EXPECT_EQ(os, limit) << "operating system version is not Windows XP x64 (5.2)";
        EXPECT_EQ(subsystem, limit) << "subsystem version is not Windows XP x64 (5.2)";
    }
}

TEST_P(WindowsProgram, ImportsOnlyWhatWindowsXpExports) {
    const Program& p = GetParam();
    const char* listName = p.bits == 32 ? "xp_sp3_imports.txt" : "xp64_sp2_imports.txt";
    const AllowList allowed = ListFile(listName, 2);
    const ImportTable imports = ReadImports(Objdump(p, "-p"));
    ASSERT_NE(imports.count("kernel32.dll"), 0u) << "no import table read from " << p.path;
    size_t count = 0;
    for (const auto& dll : imports) count += dll.second.size();
    std::cout << p.path << ": " << count << " imports from " << imports.size()
              << " DLLs, all checked against " << listName << "\n";
    for (const std::string& import : UnlistedImports(imports, allowed))
        ADD_FAILURE() << p.path << " imports " << import << ", which is not in " << listName
                      << " (reviewed as exported by Windows XP)";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsProgram, testing::ValuesIn(Programs()),
                         [](const testing::TestParamInfo<Program>& info) {
                             return info.param.name;
                         });

// Every 64-bit CPU has SSE2, so only the 32-bit programs are checked for it.
class WindowsProgram32 : public testing::TestWithParam<Program> {};

TEST_P(WindowsProgram32, RunsOnAnI686WithoutSse) {
    const Program& p = GetParam();
    const AllowList allowed = ListFile("wide_code_32.txt", 1);
    const std::string disassembly = Objdump(p, "-d --no-show-raw-insn");
    // The entry of a GUI program or of a console one shows that symbols were read.
    ASSERT_TRUE(disassembly.find("<_WinMain@16>:") != std::string::npos ||
                disassembly.find("<_main>:") != std::string::npos)
        << "no disassembly with symbols read from " << p.path;
    const WideCode wide = FindWideCode(disassembly);
    for (const auto& f : wide.repBsf)
        std::cout << p.path << ": " << f.first << " holds " << f.second
                  << " (GCC's rep bsf: bsf on a CPU without BMI1)\n";
    std::map<std::string, int> byPattern;  // functions allowed by an entry ending in '*'
    for (const auto& f : wide.functions) {
        const auto* entry = FindEntry(allowed, f.first);
        if (entry && entry->first.back() == '*')
            ++byPattern[entry->first];
        else if (entry)
            std::cout << p.path << ": " << f.first << " holds " << f.second
                      << ", chosen at run time: " << entry->second << "\n";
        else
            ADD_FAILURE() << p.path << ": " << f.first << " holds " << f.second
                          << ", beyond the i686 with x87 floating point, and is not in "
                             "wide_code_32.txt (functions chosen at run time from CPUID)";
    }
    for (const auto& pattern : byPattern)
        std::cout << p.path << ": " << pattern.second << " functions " << pattern.first
                  << ", chosen at run time: " << allowed.notes.at(pattern.first) << "\n";
    std::cout << p.path << ": " << wide.functions.size()
              << " functions with instructions beyond the i686 with x87\n";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsProgram32, testing::ValuesIn(Programs(true)),
                         [](const testing::TestParamInfo<Program>& info) {
                             return info.param.name;
                         });

}  // namespace
