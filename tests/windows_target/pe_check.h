// What a Windows program asks of the machine it runs on, read from binutils' objdump output:
// the PE header versions (objdump -p), the imported functions (objdump -p), and the functions
// whose code uses instructions beyond the i686 with x87 floating point (objdump -d). Each
// check compares what it read with a reviewed allow-list and says what is not on it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct PeHeaders {
    std::string magic;  // "PE32" or "PE32+"
    int osMajor = -1, osMinor = -1;
    int subsystemMajor = -1, subsystemMinor = -1;
};

// Empty when the headers were found (and fills *headers); otherwise what was missing.
std::string ReadPeHeaders(const std::string& objdumpPrivate, PeHeaders* headers);

// Imported functions by DLL, DLL names in lower case ("kernel32.dll"); imports by ordinal
// are named "#<ordinal>".
using ImportTable = std::map<std::string, std::set<std::string>>;
ImportTable ReadImports(const std::string& objdumpPrivate);

// A reviewed list: "<key...> <note>" per line, '#' starts a comment line. Imports have two
// key fields (DLL, function), wide-code entries one (the function's symbol). An entry without
// a note is refused: every entry says why it is allowed.
struct AllowList {
    std::map<std::string, std::string> notes;  // key ("dll function" or "symbol") -> note
    std::vector<std::string> faults;           // lines that could not be read
};
AllowList ReadAllowList(const std::string& text, int keyFields);

// The entry that allows `key`: the entry of that key, or else the longest entry ending in '*'
// whose text before the '*' begins `key` (a whole namespace of run-time-chosen functions).
// Null when none does.
const std::pair<const std::string, std::string>* FindEntry(const AllowList& list,
                                                           const std::string& key);

// One line per import that the list does not hold: "kernel32.dll GetTickCount64".
std::vector<std::string> UnlistedImports(const ImportTable& imports, const AllowList& allowed);

// Which processor a program's code must run on: the Pentium Pro / i686 with x87 floating
// point (CMOVcc, FCMOVcc and FCOMI/FUCOMI allowed), or the Pentium / i586 with x87 (not even
// those). Neither has MMX, SSE or later extensions.
enum class Cpu { kI686, kI586 };

// One function of a disassembly with instructions beyond the processor: the first such
// instruction, how many there are and their mnemonics.
struct WideFunction {
    std::string first;
    int count = 0;
    std::set<std::string> mnemonics;
};

// The functions of a disassembly that use an instruction beyond the processor (SSE/SSE2 and
// later vector registers and instructions, MMX, the bit-manipulation and other extensions;
// for the i586 also CMOVcc, FCMOVcc, FCOMI, FCOMIP, FUCOMI and FUCOMIP), by symbol. Code
// that objdump can only label with its section (".text", ".text.startup": static functions
// of a library without symbols) is named after the symbol that follows it,
// ".text.startup[before:___cpu_indicator_init]".
struct WideCode {
    std::map<std::string, WideFunction> functions;
    // Functions holding tzcnt: the encoding of GCC's "rep bsf", which a CPU without BMI1
    // runs as bsf. Listed, not refused.
    std::map<std::string, std::string> repBsf;
};
WideCode FindWideCode(const std::string& objdumpDisassembly, Cpu cpu = Cpu::kI686);

// The wide-code entry that allows a function: an entry is a symbol (or a '*' pattern, as
// FindEntry matches it), optionally followed by "=" and the only mnemonics allowed in it,
// comma-separated (".text.startup[before:___cpu_indicator_init]=xgetbv"). Null when none
// does.
const std::pair<const std::string, std::string>* FindWideEntry(const AllowList& list,
                                                               const std::string& symbol,
                                                               const WideFunction& function);
