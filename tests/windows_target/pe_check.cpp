#include "tests/windows_target/pe_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ReadInt(const std::string& text, int* value) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 0xFFFF) return false;
    *value = static_cast<int>(v);
    return true;
}

// Instructions an i686 without MMX/SSE does not have and that name no vector register.
const std::set<std::string>& BeyondI686() {
    static const std::set<std::string> names = {
        "ldmxcsr",    "stmxcsr",    "vldmxcsr",   "vstmxcsr",   "sfence",   "lfence",
        "mfence",     "clflush",    "clflushopt", "clwb",       "movnti",   "prefetchnta",
        "prefetcht0", "prefetcht1", "prefetcht2", "prefetchw",  "emms",     "femms",
        "popcnt",     "lzcnt",      "movbe",      "crc32",      "crc32b",   "crc32w",
        "crc32l",     "andn",       "bextr",      "blsi",       "blsr",     "blsmsk",
        "bzhi",       "pdep",       "pext",       "rorx",       "sarx",     "shlx",
        "shrx",       "adcx",       "adox",       "vzeroupper", "vzeroall", "rdrand",
        "rdseed",     "xgetbv",     "fisttp",     "fisttps",    "fisttpl",  "fisttpll"};
    return names;
}

// The Pentium Pro's additions to the Pentium that name no vector register.
bool BeyondI586(const std::string& mnemonic) {
    static const std::set<std::string> names = {"fcomi", "fcomip", "fucomi", "fucomip"};
    return mnemonic.rfind("cmov", 0) == 0 || mnemonic.rfind("fcmov", 0) == 0 ||
           names.count(mnemonic) != 0;
}

// Labels objdump gives code that has no symbol of its own: a bare section name.
bool IsSectionLabel(const std::string& label) {
    static const std::set<std::string> sections = {".text", ".text.startup", ".text.unlikely",
                                                   ".text.hot", ".text.exit"};
    return sections.count(label) != 0;
}

bool IsPrefix(const std::string& word) {
    static const std::set<std::string> prefixes = {
        "rep",    "repz", "repe", "repnz", "repne", "lock", "data16", "data32",  "addr16",
        "addr32", "cs",   "ds",   "es",    "ss",    "fs",   "gs",     "notrack", "bnd"};
    return prefixes.count(word) != 0;
}

bool NamesVectorRegister(const std::string& operands) {
    for (const char* reg : {"%xmm", "%ymm", "%zmm"})
        if (operands.find(reg) != std::string::npos) return true;
    // MMX registers %mm0..%mm7 (not %xmm, which is caught above).
    for (size_t at = operands.find("%mm"); at != std::string::npos;
         at = operands.find("%mm", at + 1))
        if (at + 3 < operands.size() && std::isdigit(static_cast<unsigned char>(operands[at + 3])))
            return true;
    return false;
}

}  // namespace

std::string ReadPeHeaders(const std::string& text, PeHeaders* headers) {
    *headers = PeHeaders();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> w = Words(line);
        if (w.size() < 2) continue;
        if (w[0] == "Magic" && w.size() >= 3) headers->magic = w[2].substr(1, w[2].size() - 2);
        if (w[0] == "MajorOSystemVersion") ReadInt(w[1], &headers->osMajor);
        if (w[0] == "MinorOSystemVersion") ReadInt(w[1], &headers->osMinor);
        if (w[0] == "MajorSubsystemVersion") ReadInt(w[1], &headers->subsystemMajor);
        if (w[0] == "MinorSubsystemVersion") ReadInt(w[1], &headers->subsystemMinor);
    }
    if (headers->magic.empty()) return "no Magic line";
    if (headers->osMajor < 0 || headers->osMinor < 0) return "no operating system version";
    if (headers->subsystemMajor < 0 || headers->subsystemMinor < 0) return "no subsystem version";
    return "";
}

ImportTable ReadImports(const std::string& text) {
    ImportTable imports;
    std::istringstream lines(text);
    bool inImports = false, inMembers = false;
    std::string dll;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("The Import Tables", 0) == 0) {
            inImports = true;
            continue;
        }
        if (!inImports) continue;
        // The next table of objdump's listing ends the imports.
        if (!line.empty() && line[0] != ' ' && line[0] != '\t') break;
        std::vector<std::string> w = Words(line);
        if (w.size() == 3 && w[0] == "DLL" && w[1] == "Name:") {
            dll = Lower(w[2]);
            imports[dll];
            inMembers = false;
        } else if (!w.empty() && w[0] == "vma:" && !dll.empty()) {
            inMembers = true;
        } else if (w.empty()) {
            inMembers = false;
        } else if (inMembers && w.size() >= 2) {
            // "<vma> <hint> <name>" by name, "<vma> <ordinal>" ... by ordinal.
            if (w.size() >= 3) {
                imports[dll].insert(w[2]);
            } else {
                imports[dll].insert("#" + w[1]);
            }
        }
    }
    return imports;
}

AllowList ReadAllowList(const std::string& text, int keyFields) {
    AllowList list;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> w = Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (static_cast<int>(w.size()) <= keyFields) {
            list.faults.push_back("no note: \"" + line + "\"");
            continue;
        }
        std::string key = keyFields == 2 ? Lower(w[0]) + " " + w[1] : w[0];
        // The note is the rest of the line after the key fields.
        size_t at = 0;
        for (int i = 0; i < keyFields; ++i) {
            at = line.find_first_not_of(" \t", at);
            at = line.find_first_of(" \t", at);
        }
        std::string note = line.substr(line.find_first_not_of(" \t", at));
        if (!list.notes.emplace(key, note).second) list.faults.push_back("listed twice: " + key);
    }
    return list;
}

const std::pair<const std::string, std::string>* FindEntry(const AllowList& list,
                                                           const std::string& key) {
    auto exact = list.notes.find(key);
    if (exact != list.notes.end()) return &*exact;
    const std::pair<const std::string, std::string>* best = nullptr;
    for (const auto& entry : list.notes) {
        const std::string& k = entry.first;
        if (k.size() < 2 || k.back() != '*') continue;
        const size_t stem = k.size() - 1;
        if (key.compare(0, stem, k, 0, stem) == 0 && (!best || stem >= best->first.size()))
            best = &entry;
    }
    return best;
}

std::vector<std::string> UnlistedImports(const ImportTable& imports, const AllowList& allowed) {
    std::vector<std::string> unlisted;
    for (const auto& dll : imports)
        for (const std::string& function : dll.second)
            if (allowed.notes.count(dll.first + " " + function) == 0)
                unlisted.push_back(dll.first + " " + function);
    return unlisted;
}

WideCode FindWideCode(const std::string& text, Cpu cpu) {
    WideCode found;
    std::istringstream lines(text);
    std::string function = "(before the first symbol)";
    // Section-labelled code waiting for the symbol after it, which names it.
    std::map<std::string, WideFunction> unnamed;
    std::map<std::string, std::string> unnamedRepBsf;
    auto name = [](const std::string& section, const std::string& next) {
        return section + "[before:" + next + "]";
    };
    auto settle = [&](const std::string& next) {
        for (auto& f : unnamed) {
            WideFunction& into = found.functions[name(f.first, next)];
            if (into.first.empty()) into.first = f.second.first;
            into.count += f.second.count;
            into.mnemonics.insert(f.second.mnemonics.begin(), f.second.mnemonics.end());
        }
        for (auto& f : unnamedRepBsf) found.repBsf.emplace(name(f.first, next), f.second);
        unnamed.clear();
        unnamedRepBsf.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        // "00401000 <_symbol>:" starts a function.
        size_t open = line.find(" <");
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            open != std::string::npos && line.size() > open + 4 &&
            line.compare(line.size() - 2, 2, ">:") == 0) {
            function = line.substr(open + 2, line.size() - open - 4);
            if (!IsSectionLabel(function)) settle(function);
            continue;
        }
        // "  401000:\tmnemonic operands" (with --no-show-raw-insn).
        // The linker places the C++ exception tables inside .text; they are data, never run.
        if (function == ".gcc_except_table") continue;
        size_t colon = line.find(":\t");
        if (colon == std::string::npos || line.empty() || line[0] != ' ') continue;
        std::string instruction = line.substr(colon + 2);
        std::vector<std::string> w = Words(instruction);
        size_t i = 0;
        while (i < w.size() && IsPrefix(w[i])) ++i;
        if (i == w.size()) continue;
        const std::string& mnemonic = w[i];
        const bool section = IsSectionLabel(function);
        if (mnemonic == "tzcnt") {
            (section ? unnamedRepBsf : found.repBsf).emplace(function, instruction);
        } else if (BeyondI686().count(mnemonic) != 0 || NamesVectorRegister(instruction) ||
                   (cpu == Cpu::kI586 && BeyondI586(mnemonic))) {
            WideFunction& f = (section ? unnamed : found.functions)[function];
            if (f.first.empty()) f.first = instruction;
            ++f.count;
            f.mnemonics.insert(mnemonic);
        }
    }
    settle("(end)");
    return found;
}

const std::pair<const std::string, std::string>* FindWideEntry(const AllowList& list,
                                                               const std::string& symbol,
                                                               const WideFunction& function) {
    // Entries without a mnemonic list, as FindEntry matches them.
    AllowList plain;
    std::map<std::string, const std::pair<const std::string, std::string>*> original;
    for (const auto& entry : list.notes) {
        const size_t equals = entry.first.find('=');
        if (equals == std::string::npos) {
            plain.notes.insert(entry);
            original[entry.first] = &entry;
            continue;
        }
        if (entry.first.compare(0, equals, symbol) != 0 || equals != symbol.size()) continue;
        std::set<std::string> allowed;
        std::istringstream names(entry.first.substr(equals + 1));
        for (std::string mnemonic; std::getline(names, mnemonic, ',');) allowed.insert(mnemonic);
        if (std::includes(allowed.begin(), allowed.end(), function.mnemonics.begin(),
                          function.mnemonics.end()))
            return &entry;
    }
    const auto* entry = FindEntry(plain, symbol);
    return entry ? original.at(entry->first) : nullptr;
}
