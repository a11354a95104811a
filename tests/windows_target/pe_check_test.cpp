// The checks of tests/windows_target on objdump listings of programs that must fail them: a
// Vista-only import, an SSE2 instruction, headers naming Vista, an allow-list entry without
// its note; and on listings that must pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows_target/pe_check.h"

namespace {

// The parts of "objdump -p" the checks read, as binutils prints them for a 32-bit program.
const char kPrivate[] =
    "Magic\t\t\t010b\t(PE32)\n"
    "MajorLinkerVersion\t2\n"
    "MajorOSystemVersion\t6\n"
    "MinorOSystemVersion\t0\n"
    "MajorSubsystemVersion\t6\n"
    "MinorSubsystemVersion\t0\n"
    "Subsystem\t\t00000002\t(Windows GUI)\n"
    "\n"
    "The Import Tables (interpreted .idata section contents)\n"
    " vma:            Hint    Time      Forward  DLL       First\n"
    "                 Table   Stamp     Chain    Name      Thunk\n"
    " 00053000\t00053064 00000000 00000000 00053730 000531a8\n"
    "\n"
    "\tDLL Name: KERNEL32.dll\n"
    "\tvma:  Hint/Ord Member-Name Bound-To\n"
    "\t53302\t  136  CloseHandle\n"
    "\t53310\t  240  GetTickCount64\n"
    "\n"
    " 00053014\t0005306c 00000000 00000000 000537b0 000531b0\n"
    "\n"
    "\tDLL Name: USER32.dll\n"
    "\tvma:  Hint/Ord Member-Name Bound-To\n"
    "\t5370a\t  650  MessageBoxA\n"
    "\n"
    " 00053050\t00000000 00000000 00000000 00000000 00000000\n"
    "\n"
    "\n"
    "PE File Base Relocations (interpreted .reloc section contents)\n"
    "\n"
    "Virtual Address: 00001000 Chunk size 224 (0xe0) Number of fixups 108\n"
    "\treloc    0 offset   18 [1018] HIGHLOW\n";

TEST(PeCheck, ReadsHeaderVersions) {
    PeHeaders headers;
    ASSERT_EQ(ReadPeHeaders(kPrivate, &headers), "");
    EXPECT_EQ(headers.magic, "PE32");
    EXPECT_EQ(headers.osMajor, 6);
    EXPECT_EQ(headers.osMinor, 0);
    EXPECT_EQ(headers.subsystemMajor, 6);
    EXPECT_EQ(headers.subsystemMinor, 0);
    EXPECT_EQ(ReadPeHeaders("Magic\t\t\t010b\t(PE32)\n", &headers), "no operating system version");
}

TEST(PeCheck, ImportNotListedIsNamed) {
    const ImportTable imports = ReadImports(kPrivate);
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_EQ(imports.at("kernel32.dll"), (std::set<std::string>{"CloseHandle", "GetTickCount64"}));
    EXPECT_EQ(imports.at("user32.dll"), (std::set<std::string>{"MessageBoxA"}));

    const AllowList allowed = ReadAllowList(
        "# comment\n"
        "kernel32.dll CloseHandle   Win32 since NT 3.1\n"
        "USER32.dll   MessageBoxA   Win32 since NT 3.1\n",
        2);
    EXPECT_TRUE(allowed.faults.empty());
    EXPECT_EQ(allowed.notes.at("kernel32.dll CloseHandle"), "Win32 since NT 3.1");
    EXPECT_EQ(UnlistedImports(imports, allowed),
              (std::vector<std::string>{"kernel32.dll GetTickCount64"}));
}

TEST(PeCheck, AllowListEntryNeedsANote) {
    const AllowList list = ReadAllowList(
        "kernel32.dll GetTickCount64\n"
        "kernel32.dll CloseHandle Win32 since NT 3.1\n",
        2);
    EXPECT_EQ(list.faults, (std::vector<std::string>{"no note: \"kernel32.dll GetTickCount64\""}));
    const AllowList wide = ReadAllowList("_Convert_sse2\n_Convert_sse2 a\n_Convert_sse2 b\n", 1);
    EXPECT_EQ(wide.faults, (std::vector<std::string>{"no note: \"_Convert_sse2\"",
                                                     "listed twice: _Convert_sse2"}));
}

TEST(PeCheck, FindsInstructionsBeyondI686) {
    const struct {
        const char* instruction;
        bool beyond;
    } cases[] = {
        {"movsd  %xmm0,0x8(%esp)", true},  {"cvttsd2si %xmm1,%eax", true},
        {"paddb  %mm1,%mm0", true},        {"vmovdqu (%eax),%ymm2", true},
        {"ldmxcsr 0x4(%esp)", true},       {"sfence", true},
        {"popcnt %eax,%edx", true},        {"prefetchnta (%esi)", true},
        {"fisttpl (%esp)", true},          {"lock xadd %eax,(%edx)", false},
        {"cmovbe %eax,%edx", false},       {"fcmovbe %st(1),%st", false},
        {"fldl   0x8(%esp)", false},       {"rep stos %eax,%es:(%edi)", false},
        {"mov    %eax,0x1c(%esp)", false}, {"call   4015a0 <_memmove>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        const std::string listing = std::string("00401000 <_Function>:\n  401000:\t") +
                                    c.instruction + "\n  401004:\tret\n";
        const WideCode wide = FindWideCode(listing);
        if (c.beyond) {
            ASSERT_EQ(wide.functions.size(), 1u);
            EXPECT_EQ(wide.functions.begin()->first, "_Function");
            EXPECT_EQ(wide.functions.begin()->second, c.instruction);
        } else {
            EXPECT_TRUE(wide.functions.empty());
        }
    }
}

TEST(PeCheck, NamesEachFunctionOnceAndListsRepBsfApart) {
    const WideCode wide = FindWideCode(
        "\n"
        "Disassembly of section .text:\n"
        "\n"
        "00401000 <_Plain>:\n"
        "  401000:\tpush   %ebp\n"
        "  401001:\ttzcnt  %eax,%eax\n"
        "\n"
        "00401010 <__ZN12_GLOBAL__N_110ConvertRowEPKhPh>:\n"
        "  401010:\tmovd   %eax,%xmm0\n"
        "  401014:\tpshufd $0x0,%xmm0,%xmm0\n"
        "  401019:\tret\n");
    EXPECT_EQ(wide.functions, (std::map<std::string, std::string>{
                                  {"__ZN12_GLOBAL__N_110ConvertRowEPKhPh", "movd   %eax,%xmm0"}}));
    EXPECT_EQ(wide.repBsf, (std::map<std::string, std::string>{{"_Plain", "tzcnt  %eax,%eax"}}));
}

}  // namespace

TEST(PeCheck, AnEntryEndingInAStarAllowsWhatBeginsWithIt) {
    const AllowList list = ReadAllowList(
        "__ZN12kernels_avx2* a namespace\n__ZN12kernels_avx2_Row exact\n__ZN1k* short\n", 1);
    ASSERT_EQ(list.faults, std::vector<std::string>());
    const struct {
        const char* symbol;
        const char* entry;  // null: not allowed
    } cases[] = {
        {"__ZN12kernels_avx28FieldRowEv", "__ZN12kernels_avx2*"},
        {"__ZN12kernels_avx2_Row", "__ZN12kernels_avx2_Row"},
        {"__ZN1kernel", "__ZN1k*"},
        {"__ZN12kernels_sse28FieldRowEv", nullptr},
        {"__ZN12kernels_avx", nullptr},
        {"_Convert", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto* entry = FindEntry(list, c.symbol);
        EXPECT_EQ(entry ? entry->first : std::string("(none)"), c.entry ? c.entry : "(none)");
    }
}
