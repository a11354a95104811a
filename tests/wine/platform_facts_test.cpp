// The software display answers the questions our D3DX asks DirectDraw (platform_facts) as
// Wine's DirectDraw does, wherever the answer does not describe the device itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/wine/wine_run.h"

namespace {

// Answers that describe the device rather than how DirectDraw behaves: its names and
// identifier, its list of devices and of display modes, and which Direct3D devices it makes
// on which render targets. The software display presents a DirectX 7 adapter that renders
// to 16 and 32 bits only, has no reference rasterizer and names in its caps the device that
// was made; Wine makes every device on every target and always names the T&L HAL.
bool DescribesTheDevice(const std::string& line) {
    for (const char* question : {"GetDeviceIdentifier", "EnumDevices", "EnumDisplayModes"})
        if (line.rfind(question, 0) == 0) return true;
    return line.find(" CreateDevice ") != std::string::npos &&
           line.find("second CreateDevice") == std::string::npos;
}

// Questions that only a 64-bit build asks (its DDSURFACEDESC2 is not 124 bytes).
bool AboutTheRecordSize(const std::string& line) {
    return line.rfind("sizeof", 0) == 0 || line.find("dwSize 124") != std::string::npos;
}

// The answers of one file by question (the text before the first ": "), in file order.
std::vector<std::pair<std::string, std::string>> Answers(const std::string& text,
                                                         bool withRecordSize) {
    std::vector<std::pair<std::string, std::string>> answers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (DescribesTheDevice(line) || (!withRecordSize && AboutTheRecordSize(line))) continue;
        size_t colon = line.find(": ");
        answers.emplace_back(line.substr(0, colon),
                             colon == std::string::npos ? "" : line.substr(colon + 2));
    }
    return answers;
}

std::string AnswerTo(const std::vector<std::pair<std::string, std::string>>& answers,
                     const std::string& question) {
    for (const auto& answer : answers)
        if (answer.first == question) return answer.second;
    return "(not asked)";
}

// Where a Wine answers otherwise than the software display (and Wine 8), and what it answers:
// Wine 10 makes a second Direct3D device on a render target that has one, or on another
// target of the same DirectDraw, where Wine 8 and the software display refuse with
// E_INVALIDARG. Each answer is checked to stay what it is; the report runs show what it means
// for the report.
struct KnownDifference {
    const char* wine;
    const char* question;
    const char* answer;
};
const KnownDifference kKnownDifferences[] = {
    {"wine10", "render target 16 second CreateDevice on one DirectDraw", "00000000"},
    {"wine10", "render target 16 second CreateDevice on another target", "00000000"},
    {"wine10", "render target 32 second CreateDevice on one DirectDraw", "00000000"},
    {"wine10", "render target 32 second CreateDevice on another target", "00000000"},
};

const KnownDifference* Known(const std::string& wine, const std::string& question) {
    for (const KnownDifference& known : kKnownDifferences)
        if (wine == known.wine && question == known.question) return &known;
    return nullptr;
}

class WinePlatformFacts : public testing::TestWithParam<WineCase> {};

TEST_P(WinePlatformFacts, SoftwareDisplayAnswersAsWineDoes) {
    WineSession run = RunWine("facts", GetParam());
    SCOPED_TRACE("run directory " + run.dir);
    ASSERT_TRUE(run.finished);
    std::string ours = run.dir + "/software_display.txt";
    ASSERT_EQ(std::system(("'" SOFTWARE_DISPLAY_FACTS "' '" + ours + "'").c_str()), 0);

    const bool sameRecordSize = GetParam().bits == 64;
    const auto wine = Answers(run.File("facts.txt"), sameRecordSize);
    const auto display = Answers(files::ReadFile(ours), sameRecordSize);
    ASSERT_FALSE(wine.empty());
    for (const auto& answer : wine) {
        const std::string ours = AnswerTo(display, answer.first);
        if (const KnownDifference* known = Known(GetParam().wine, answer.first)) {
            EXPECT_EQ(answer.second, known->answer) << answer.first << " (a known difference)";
            continue;
        }
        // A second device is only asked for where the adapter made a first one.
        if (ours == "(not asked)" && answer.first.find("second CreateDevice") != std::string::npos)
            continue;
        EXPECT_EQ(ours, answer.second) << answer.first;
    }
    for (const auto& answer : display)
        EXPECT_NE(AnswerTo(wine, answer.first), "(not asked)") << answer.first;
}

// The software display's desktop is 32 bits deep, as Wine's on a 24-bit Xvfb screen.
INSTANTIATE_TEST_SUITE_P(Wine, WinePlatformFacts,
                         testing::ValuesIn(ConfiguredCases({{"desktop_gl", 24}})), WineCaseName);
INSTANTIATE_TEST_SUITE_P(Wine10, WinePlatformFacts,
                         testing::ValuesIn(ConfiguredCases({{"desktop_gl", 24}}, "wine10")),
                         WineCaseName);

}  // namespace
