// The download archives as a user gets them: each unpacked into an empty folder and started
// from there under Wine, as a double-click starts it; the version a user sees in the
// program's properties is the one its report names. And scripts/run-wine.sh, as a Linux user
// runs it without a display.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "enumformats_version.h"
#include "tests/package/pe_version.h"
#include "tests/support/document_check.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The success message, "結果は result.html にあります。", in Shift-JIS and in UTF-8.
const std::string kDoneText =
    "\x8c\x8b\x89\xca\x82\xcd result.html \x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
const std::string kDoneTextUtf8 =
    "\xe7\xb5\x90\xe6\x9e\x9c\xe3\x81\xaf result.html "
    "\xe3\x81\xab\xe3\x81\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82";

using files::Quoted;

bool Succeeded(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A fresh directory of its own under the temporary directory, removed when the test passed.
class WorkDirectory {
  public:
    WorkDirectory() {
        std::string pattern = (fs::temp_directory_path() / "enumformats-package.XXXXXX").string();
        if (mkdtemp(&pattern[0])) path_ = pattern;
    }
    ~WorkDirectory() {
        if (path_.empty() || testing::Test::HasFailure()) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

std::set<std::string> Names(const std::string& directory) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error))
        names.insert(entry.path().filename().string());
    return names;
}

// The text with LF line ends made CR LF, as the archive carries its text files.
std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

// The version the report names in its prolog, or "" when there is no version line.
std::string ReportVersion(const std::string& document) {
    const std::string open = "<div class=copyright align=right>enumformats ";
    const size_t at = document.find(open);
    if (at == std::string::npos) return "";
    const size_t end = document.find("</div>", at);
    return end == std::string::npos ? ""
                                    : document.substr(at + open.size(), end - at - open.size());
}

std::string Numbers(const uint16_t (&v)[4]) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
           std::to_string(v[3]);
}

// What the Linux build's enumformats-compare writes for `json REPORT`.
std::string LinuxJson(const std::string& report) {
    return files::RunCommand(Quoted(ENUMFORMATS_COMPARE) + " json " + Quoted(report)).output;
}

// The program's version resource names it and this version, and its PE header carries no
// time stamp (the archives are the same whenever they are packed).
void ExpectVersionResource(const std::string& program, const std::string& name, int bits,
                           const std::string& reportVersion) {
    PeVersion version;
    ASSERT_EQ(ReadPeVersion(program, &version), "");
    // The 32-bit programs run on Windows 9x and NT (VOS__WINDOWS32), the 64-bit ones on NT.
    EXPECT_EQ(version.fileOs, bits == 32 ? 0x00000004u : 0x00040004u);
    EXPECT_EQ(version.timeStamp, 0u) << "a time stamp in the PE header";
    EXPECT_EQ(version.strings["FileVersion"], reportVersion);
    EXPECT_EQ(version.strings["ProductVersion"], reportVersion);
    EXPECT_EQ(version.strings["ProductName"], "enumformats");
    EXPECT_EQ(version.strings["InternalName"], name);
    EXPECT_EQ(version.strings["OriginalFilename"], name + ".exe");
    EXPECT_EQ(version.strings["CompanyName"], "The enumformats authors");
    EXPECT_NE(version.strings["LegalCopyright"].find("The enumformats authors"), std::string::npos);
    EXPECT_NE(version.strings["LegalCopyright"].find("MIT"), std::string::npos);
    EXPECT_NE(version.strings["FileDescription"], "");
    const std::string numbers = std::to_string(ENUMFORMATS_VERSION_MAJOR) + "." +
                                std::to_string(ENUMFORMATS_VERSION_MINOR) + "." +
                                std::to_string(ENUMFORMATS_VERSION_PATCH) + ".0";
    EXPECT_EQ(Numbers(version.fileVersion), numbers);
    EXPECT_EQ(Numbers(version.productVersion), numbers);

    // The program cut short: refused while the cut takes away a byte the reading needs, read
    // the same once it keeps them all. (tests/package/pe_version_test.cpp reads every cut of
    // a small program under the address sanitizer.)
    ASSERT_GT(version.extent, 0u);
    ASSERT_LE(version.extent, program.size());
    std::vector<size_t> cuts = {0, 64, version.extent - 1, version.extent};
    for (size_t size = 0; size < program.size(); size += 997) cuts.push_back(size);
    for (size_t size : cuts) {
        PeVersion cut;
        const std::string error = ReadPeVersion(std::string_view(program).substr(0, size), &cut);
        if (size < version.extent) {
            EXPECT_NE(error, "") << "cut at " << size << " of " << version.extent;
        } else {
            EXPECT_EQ(error, "") << "cut at " << size;
            EXPECT_EQ(cut.strings, version.strings) << "cut at " << size;
        }
    }
}

struct Archive {
    int bits;
    const char* boxCloser;
};
void PrintTo(const Archive& a, std::ostream* out) { *out << "win" << a.bits; }

class UnpackedArchive : public testing::TestWithParam<Archive> {};

TEST_P(UnpackedArchive, RunsFromItsFolderAndShowsOneVersion) {
    const std::string folder =
        "enumformats-" ENUMFORMATS_VERSION "-win" + std::to_string(GetParam().bits);
    const std::string archive = std::string(PACKAGE_DIST) + "/" + folder + ".zip";
    ASSERT_TRUE(files::FileExists(archive)) << archive << ": run scripts/package.sh first";
    ASSERT_TRUE(files::FileExists(GetParam().boxCloser)) << GetParam().boxCloser;
    WorkDirectory work;
    ASSERT_FALSE(work.Path().empty());
    SCOPED_TRACE("work directory " + work.Path());

    const std::string command = Quoted(PACKAGE_RUN_SCRIPT) + " " + Quoted(archive) + " " +
                                Quoted(work.Path()) + " " + Quoted(GetParam().boxCloser);
    ASSERT_TRUE(Succeeded(std::system(command.c_str())));

    // One folder, holding what the archive brought and the report the program wrote.
    const std::string unpacked = work.Path() + "/unpacked";
    ASSERT_EQ(Names(unpacked), std::set<std::string>{folder});
    const std::string dir = unpacked + "/" + folder;
    EXPECT_EQ(Names(dir),
              (std::set<std::string>{"LICENSE.txt", "README.txt", "enumeration.css",
                                     "enumformats-compare.exe", "enumformats.exe", "result.html"}));
    EXPECT_EQ(files::ReadFile(work.Path() + "/boxes.txt"), "box\t\t" + kDoneText + "\nexit\t0\n");

    const std::string document = files::ReadFile(dir + "/result.html");
    EXPECT_EQ(CheckDocument(document), "");
    // The archive's enumformats-compare reads the report as the Linux build's does.
    EXPECT_EQ(files::ReadFile(work.Path() + "/compare_exit.txt"), "0\n");
    // (Its standard output is in text mode, as a Windows console program's is: CR LF.)
    std::string json = files::ReadFile(work.Path() + "/compare.json");
    json.erase(std::remove(json.begin(), json.end(), '\r'), json.end());
    EXPECT_EQ(json, LinuxJson(dir + "/result.html"));
    EXPECT_EQ(files::ReadFile(dir + "/enumeration.css"),
              files::ReadFile(SOURCE_DIR "/report/enumeration.css"));
    EXPECT_EQ(files::ReadFile(dir + "/LICENSE.txt"),
              WithCrLf(files::ReadFile(SOURCE_DIR "/LICENSE")));
    const std::string readme = files::ReadFile(dir + "/README.txt");
    EXPECT_NE(readme.find("enumformats " ENUMFORMATS_VERSION "\r\n"), std::string::npos);
    EXPECT_NE(readme.find("enumformats.exe"), std::string::npos);
    for (size_t at = readme.find('\n'); at != std::string::npos; at = readme.find('\n', at + 1))
        ASSERT_EQ(readme[at - 1], '\r') << "bare LF at offset " << at << " of README.txt";

    // The version in each program's properties is the report's.
    EXPECT_EQ(ReportVersion(document), ENUMFORMATS_VERSION);
    for (const char* name : {"enumformats", "enumformats-compare"}) {
        SCOPED_TRACE(name);
        ExpectVersionResource(files::ReadFile(dir + "/" + name + ".exe"), name, GetParam().bits,
                              ReportVersion(document));
    }
}

INSTANTIATE_TEST_SUITE_P(Package, UnpackedArchive,
                         testing::Values(Archive{32, PACKAGE_BOX_CLOSER32},
                                         Archive{64, PACKAGE_BOX_CLOSER64}),
                         [](const testing::TestParamInfo<Archive>& info) {
                             return "win" + std::to_string(info.param.bits);
                         });

// run-wine.sh as a Linux user starts it without a display, in an empty folder, with neither
// WINEPREFIX nor a prefix of its own yet: the report and the style sheet appear there, the
// success message is printed in UTF-8, and the prefix is made where the script says.
TEST(RunWineScript, LeavesAReportAndPrintsTheMessageWithoutADisplay) {
    WorkDirectory work;
    ASSERT_FALSE(work.Path().empty());
    SCOPED_TRACE("work directory " + work.Path());
    const std::string out = work.Path() + "/out";
    const std::string data = work.Path() + "/data";
    fs::create_directory(out);
    const std::string command = "cd " + Quoted(out) +
                                " && env -u DISPLAY -u WINEPREFIX XDG_DATA_HOME=" + Quoted(data) +
                                " " + Quoted(SOURCE_DIR "/scripts/run-wine.sh") + " >" +
                                Quoted(work.Path() + "/output.txt") + " 2>&1";
    const bool finished = Succeeded(std::system(command.c_str()));
    const std::string output = files::ReadFile(work.Path() + "/output.txt");
    const std::string prefix = data + "/enumformats/wine";
    std::system(("WINEPREFIX=" + Quoted(prefix) + " wineserver -k 2>/dev/null").c_str());
    ASSERT_TRUE(finished) << output;

    EXPECT_NE(output.find("\nmessage: " + kDoneTextUtf8 + "\n"), std::string::npos) << output;
    EXPECT_EQ(Names(out), (std::set<std::string>{"enumeration.css", "result.html"}));
    const std::string document = files::ReadFile(out + "/result.html");
    EXPECT_EQ(CheckDocument(document), "");
    EXPECT_EQ(ReportVersion(document), ENUMFORMATS_VERSION);
    EXPECT_EQ(files::ReadFile(out + "/enumeration.css"),
              files::ReadFile(SOURCE_DIR "/report/enumeration.css"));
    EXPECT_TRUE(fs::is_directory(prefix + "/drive_c")) << "no Wine prefix in " << prefix;
}

}  // namespace
