/*
 * Starts the two programs through the shell and picks their reports apart with plain text
 * searches. RunCompare captures exit code, stdout and stderr by way of two scratch files, while
 * SoftwareDisplayReport keeps its one result in a function-local static. Scan walks a document
 * forward twice, first through the depth sections and then through the D3DX listings, and yields
 * both in a fixed order that callers index by position.
 */
#include "tests/compare/compare_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/test_files.h"

namespace {

// A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped quote
// and reopens: a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

RunResult RunCompare(const std::vector<std::string>& args, const std::string& dir) {
    std::string command = "cd " + ShellQuote(dir) + " && " + ShellQuote(ENUMFORMATS_COMPARE);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    // The redirections are opened after the cd, so dir has to be absolute for these paths to name
    // the same files in the shell and here.
    const std::string outPath = dir + "/.run.out", errPath = dir + "/.run.err";
    command += " >" + ShellQuote(outPath) + " 2>" + ShellQuote(errPath);
    RunResult run;
    const int status = std::system(command.c_str());
    // A program ended by a signal has no exit code and gives -1, which no expected code matches.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = files::ReadFile(outPath);
    run.err = files::ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

const std::string& SoftwareDisplayReport() {
    static const std::string report = [] {
        files::ScopedWorkingDirectory dir;
        const std::string command = ShellQuote(ENUMFORMATS_BINARY) + " >/dev/null";
        // A failed run is cached as an empty string, which is why callers assert that the report
        // is not empty.
        if (std::system(command.c_str()) != 0) return std::string();
        return files::ReadFile(dir.Path() + "/result.html");
    }();
    return report;
}

ScannedReport Scan(const std::string& doc) {
    ScannedReport scanned;
    const size_t d3dx = doc.find("<h2>D3DX method</h2>");
    for (int bpp : {16, 24, 32}) {
        // The section is added before the checks that can skip it, so indexes 0, 1 and 2 stay 16,
        // 24 and 32 bpp even when one has no items.
        scanned.sections.emplace_back();
        const std::string heading = "<h3>640x480 " + std::to_string(bpp) + "bpp</h3>\r\n";
        size_t at = doc.find(heading);
        const size_t end = doc.find("</ul>\r\n<h", at);
        if (at == std::string::npos || at > d3dx) continue;
        if (doc.compare(at + heading.size(), 34, "<div>D3DXCreateContextEx failed.</") == 0)
            continue;
        while ((at = doc.find("<li>", at)) != std::string::npos && at < end) {
            // Items nest a second list, so the item ends at the triple closing tag and not at the
            // first </li>.
            const size_t close = doc.find("</li></ul></li>\r\n", at);
            const std::string text = doc.substr(at, close - at);
            ScannedItem item;
            item.name = text.substr(4, text.find("<ul><li>") - 4);
            size_t line = 0;
            while (line < text.size()) {
                size_t next = text.find("\r\n", line);
                next = next == std::string::npos ? text.size() : next + 2;
                const std::string l = text.substr(line, next - line);
                if (l.rfind("<br>0x", 0) == 0) {
                    // Cuts the 4 characters of <br> and the 2 of the line end: the 28 characters
                    // of a probe line leave 22, as in "0x80808080 => 0000C210".
                    item.probeLines.push_back(l.substr(4, l.size() - 6));
                } else {
                    item.record += l;
                }
                line = next;
            }
            scanned.sections.back().push_back(item);
            at = close;
        }
    }
    // The class headings repeat for each depth, so the position carries on from listing to
    // listing; restarting it would find the 16-bpp ones again.
    size_t at = d3dx;
    for (int bpp : {16, 24, 32}) {
        for (const char* c :
             {"D3DX_SC_DEPTHBUFFER", "D3DX_SC_STENCILBUFFER", "D3DX_SC_COLORTEXTURE",
              "D3DX_SC_BUMPMAP", "D3DX_SC_LUMINANCEMAP", "D3DX_SC_COLORRENDERTGT"}) {
            ScannedListing listing;
            listing.heading = std::to_string(bpp) + "bpp " + c;
            at = doc.find(std::string("<h3>\r\n") + c + " : ", at);
            const size_t end = doc.find("</ul>\r\n", at);
            size_t li = doc.find("<ul>", at) + 4;
            while (doc.compare(li, 4, "<li>") == 0 && li < end) {
                const size_t close = doc.find("</li>\r\n", li);
                listing.names.push_back(doc.substr(li + 4, close - li - 4));
                // 7 is the length of </li> with its line end, which puts li on the next <li> or on
                // the end of the list.
                li = close + 7;
            }
            scanned.listings.push_back(listing);
            at = end;
        }
    }
    return scanned;
}
