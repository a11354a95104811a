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

TEST(PeCheck, FindsInstructionsBeyondTheProcessor) {
    const struct {
        const char* instruction;
        bool beyondI686;
        bool beyondI586;
    } cases[] = {
        {"movsd  %xmm0,0x8(%esp)", true, true},
        {"cvttsd2si %xmm1,%eax", true, true},
        {"paddb  %mm1,%mm0", true, true},
        {"vmovdqu (%eax),%ymm2", true, true},
        {"ldmxcsr 0x4(%esp)", true, true},
        {"sfence", true, true},
        {"popcnt %eax,%edx", true, true},
        {"prefetchnta (%esi)", true, true},
        {"fisttpl (%esp)", true, true},
        {"emms", true, true},
        {"cmovbe %eax,%edx", false, true},
        {"cmove  0x34(%esp),%ebx", false, true},
        {"fcmovbe %st(1),%st", false, true},
        {"fcmovnu %st(3),%st", false, true},
        {"fcomi  %st(1),%st", false, true},
        {"fcomip %st(1),%st", false, true},
        {"fucomi %st(2),%st", false, true},
        {"fucomip %st(1),%st", false, true},
        {"fcomp  %st(1)", false, false},
        {"fucompp", false, false},
        {"fnstsw %ax", false, false},
        {"lock xadd %eax,(%edx)", false, false},
        {"cmpxchg8b (%esi)", false, false},
        {"rdtsc", false, false},
        {"fldl   0x8(%esp)", false, false},
        {"rep stos %eax,%es:(%edi)", false, false},
        {"mov    %eax,0x1c(%esp)", false, false},
        {"call   4015a0 <_memmove>", false, false},
        {"call   4015a0 <_cmove_like_name>", false, false},
    };
    for (const auto& c : cases) {
        for (Cpu cpu : {Cpu::kI686, Cpu::kI586}) {
            SCOPED_TRACE(std::string(c.instruction) + (cpu == Cpu::kI686 ? " (i686)" : " (i586)"));
            const std::string listing = std::string("00401000 <_Function>:\n  401000:\t") +
                                        c.instruction + "\n  401004:\tret\n";
            const WideCode wide = FindWideCode(listing, cpu);
            if (cpu == Cpu::kI686 ? c.beyondI686 : c.beyondI586) {
                ASSERT_EQ(wide.functions.size(), 1u);
                EXPECT_EQ(wide.functions.begin()->first, "_Function");
                EXPECT_EQ(wide.functions.begin()->second.first, c.instruction);
                EXPECT_EQ(wide.functions.begin()->second.count, 1);
            } else {
                EXPECT_TRUE(wide.functions.empty());
            }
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
        "  401019:\tret\n",
        Cpu::kI586);
    ASSERT_EQ(wide.functions.size(), 1u);
    const WideFunction& row = wide.functions.at("__ZN12_GLOBAL__N_110ConvertRowEPKhPh");
    EXPECT_EQ(row.first, "movd   %eax,%xmm0");
    EXPECT_EQ(row.count, 2);
    EXPECT_EQ(row.mnemonics, (std::set<std::string>{"movd", "pshufd"}));
    EXPECT_EQ(wide.repBsf, (std::map<std::string, std::string>{{"_Plain", "tzcnt  %eax,%eax"}}));
}

// Static functions of a library without symbols show under their section's name; each such
// run of code is named after the symbol that follows it, so two of them never share a name.
TEST(PeCheck, NamesSectionLabelledCodeAfterTheSymbolThatFollows) {
    const WideCode wide = FindWideCode(
        "00401000 <.text>:\n"
        "  401000:\tcmove  %eax,%ebx\n"
        "00401010 <.text>:\n"
        "  401010:\tcmovne %eax,%ebx\n"
        "00401020 <___register_frame_info>:\n"
        "  401020:\tret\n"
        "00402000 <.text.startup>:\n"
        "  402000:\txgetbv\n"
        "  402003:\tcmovs  %ecx,%edx\n"
        "00402100 <___cpu_indicator_init>:\n"
        "  402100:\tret\n"
        "00403000 <.text>:\n"
        "  403000:\tfcomi  %st(1),%st\n",
        Cpu::kI586);
    std::map<std::string, int> counts;
    for (const auto& f : wide.functions) counts[f.first] = f.second.count;
    EXPECT_EQ(counts,
              (std::map<std::string, int>{{".text[before:___register_frame_info]", 2},
                                          {".text.startup[before:___cpu_indicator_init]", 2},
                                          {".text[before:(end)]", 1}}));
}

// An entry may name the only instructions a function may hold beyond the processor.
TEST(PeCheck, AnEntryWithMnemonicsAllowsOnlyThose) {
    const AllowList list = ReadAllowList(
        ".text.startup[before:___cpu_indicator_init]=xgetbv after the OSXSAVE check\n"
        "_Kernel=vpaddd,vmovdqu after the AVX2 check\n"
        "_Any anything\n",
        1);
    ASSERT_EQ(list.faults, std::vector<std::string>());
    auto function = [](std::set<std::string> mnemonics) {
        WideFunction f;
        f.mnemonics = std::move(mnemonics);
        f.count = static_cast<int>(f.mnemonics.size());
        return f;
    };
    const struct {
        const char* symbol;
        std::set<std::string> mnemonics;
        const char* entry;  // null: not allowed
    } cases[] = {
        {".text.startup[before:___cpu_indicator_init]",
         {"xgetbv"},
         ".text.startup[before:___cpu_indicator_init]=xgetbv"},
        {".text.startup[before:___cpu_indicator_init]", {"xgetbv", "cmove"}, nullptr},
        {".text.startup[before:___other]", {"xgetbv"}, nullptr},
        {"_Kernel", {"vmovdqu"}, "_Kernel=vpaddd,vmovdqu"},
        {"_Kernel", {"vpaddd", "vmovdqu"}, "_Kernel=vpaddd,vmovdqu"},
        {"_Kernel", {"vpaddd", "cmovne"}, nullptr},
        {"_Kernel2", {"vpaddd"}, nullptr},
        {"_Any", {"cmovne", "movd"}, "_Any"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto* entry = FindWideEntry(list, c.symbol, function(c.mnemonics));
        EXPECT_EQ(entry ? entry->first : std::string("(none)"), c.entry ? c.entry : "(none)");
    }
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
