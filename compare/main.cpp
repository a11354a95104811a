// enumformats-compare: reads enumformats reports back.
//   enumformats-compare json REPORT                  the report as JSON on standard output
//   enumformats-compare diff A B [-o compare.html]   a comparison page and a summary
// Exit codes as diff has them: 0 same (or done), 1 the reports differ, 2 trouble.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compare/compare_page.h"
#include "compare/report_diff.h"
#include "compare/report_json.h"
#include "report_reader/report_reader.h"

namespace {

const char kUsage[] = "usage: enumformats-compare json REPORT | diff A B [-o compare.html]\n";

bool WriteAll(FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

int Trouble(const std::string& line) {
    (void)WriteAll(stderr, line + "\n");
    return 2;
}

int Usage() { return Trouble(std::string(kUsage, sizeof kUsage - 2)); }

int Json(const std::string& path) {
    report_reader::Report report;
    std::string error;
    if (!report_reader::ReadReportFile(path, &report, &error)) return Trouble(error);
    if (!WriteAll(stdout, compare::ReportJson(report))) {
        return Trouble("standard output: cannot write");
    }
    return 0;
}

int Diff(const std::string& pathA, const std::string& pathB, const std::string& output) {
    report_reader::Report a, b;
    std::string error;
    if (!report_reader::ReadReportFile(pathA, &a, &error)) return Trouble(error);
    if (!report_reader::ReadReportFile(pathB, &b, &error)) return Trouble(error);
    const compare::ReportDiff diff = compare::CompareReports(a, b);
    const std::string page = compare::ComparePage({pathA, &a}, {pathB, &b}, diff);

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(output.c_str(), "wb"), &std::fclose);
    if (!file) return Trouble(output + ": cannot write: " + std::strerror(errno));
    const bool written = std::fwrite(page.data(), 1, page.size(), file.get()) == page.size();
    if (std::fclose(file.release()) != 0 || !written) {
        return Trouble(output + ": cannot write the whole page");
    }
    if (!WriteAll(stdout, "A: " + pathA + "\nB: " + pathB + "\n" + compare::SummaryText(diff) +
                              "page: " + output + "\n")) {
        return Trouble("standard output: cannot write");
    }
    return diff.Same() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        return WriteAll(stdout, kUsage) ? 0 : 2;
    }
    if (args.size() == 2 && args[0] == "json") return Json(args[1]);
    if (args.size() == 3 && args[0] == "diff") return Diff(args[1], args[2], "compare.html");
    if (args.size() == 5 && args[0] == "diff" && args[3] == "-o") {
        return Diff(args[1], args[2], args[4]);
    }
    return Usage();
}
