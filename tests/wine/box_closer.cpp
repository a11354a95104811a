// box_closer LOG SECONDS PROGRAM...: starts PROGRAM in this Wine prefix and stands in for the
// user: every message box (#32770 window) the program shows is recorded in LOG as
// "box\t<caption>\t<text>\n" (the bytes as the A functions give them) and closed with its OK
// button. When the program ends, "exit\t<code>\n" is appended and its exit code returned.
// After SECONDS in all the program is killed, "timeout\n" is appended and 124 returned.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMessageTextId = 0xFFFF;  // the static text control of a message box
constexpr DWORD kPollMs = 20;
constexpr int kTimedOut = 124;
constexpr int kUsage = 125;

struct Search {
    DWORD processId;
    HWND box;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param) {
    Search* search = reinterpret_cast<Search*>(param);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A box is read only once it is shown, i.e. after its dialog initialisation.
    if (owner == search->processId && lstrcmpA(className, "#32770") == 0 &&
        IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// The first shown message box of the process, or null.
HWND FindMessageBox(DWORD processId) {
    Search search = {processId, nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    return search.box;
}

void Append(const char* path, const std::string& line) {
    if (FILE* log = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), log);
        std::fclose(log);
    }
}

// Records the box, presses OK and waits (bounded by the deadline) until the box is gone.
void CloseBox(HWND box, const char* logPath, DWORD deadline) {
    char caption[1024] = {};
    char text[1024] = {};
    GetWindowTextA(box, caption, sizeof caption);
    GetDlgItemTextA(box, kMessageTextId, text, sizeof text);
    Append(logPath, std::string("box\t") + caption + "\t" + text + "\n");

    HWND ok = GetDlgItem(box, IDOK);
    DWORD_PTR ignored = 0;
    if (ok) SendMessageTimeoutA(ok, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    while (IsWindow(box) && static_cast<LONG>(GetTickCount() - deadline) < 0) Sleep(kPollMs);
}

// The rest of the command line after the first `skip` arguments, as it was written.
const char* ArgumentsAfter(const char* line, int skip) {
    for (int i = 0; i < skip; ++i) {
        while (*line == ' ' || *line == '\t') ++line;
        bool quoted = false;
        while (*line && (quoted || (*line != ' ' && *line != '\t'))) {
            if (*line == '"') quoted = !quoted;
            ++line;
        }
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: box_closer LOG SECONDS PROGRAM [ARGS...]\n");
        return kUsage;
    }
    const char* logPath = argv[1];
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2])) * 1000;
    std::string command = ArgumentsAfter(GetCommandLineA(), 3);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "box_closer: cannot start %s (error %lu)\n", command.c_str(),
                     GetLastError());
        return kUsage;
    }
    CloseHandle(process.hThread);

    while (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_TIMEOUT) {
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
            TerminateProcess(process.hProcess, kTimedOut);
            WaitForSingleObject(process.hProcess, 5000);
            Append(logPath, "timeout\n");
            return kTimedOut;
        }
        if (HWND box = FindMessageBox(process.dwProcessId)) CloseBox(box, logPath, deadline);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    Append(logPath, "exit\t" + std::to_string(code) + "\n");
    return static_cast<int>(code);
}
