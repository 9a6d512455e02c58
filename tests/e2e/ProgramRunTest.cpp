// The built program from start to exit: console report, window, failure paths and closing.
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using e2e::ExitResult;
using e2e::Harness;
using e2e::LaunchOptions;

// Compared whole and in order, so the padding before each label counts too. Level 3 gives 20 * 3^2
// = 180 triangles, and the other counts are 180 * 3 = 540: no vertex is shared between triangles.
const std::vector<std::string> statisticsBlock = {
    "===== Icosphere =====", "        Radius: 1",   "   Subdivision: 3",
    "    Smoothness: false", "Triangle Count: 180", "   Index Count: 540",
    "  Vertex Count: 540",   "  Normal Count: 540", "TexCoord Count: 540"};
const std::string windowLine = "GLFW window is created: 500x500 (Framebuffer: 500x500)";
const std::string windowFailure = "[ERROR] Failed to create GLFW window";

// rfind limited to position 0 can match only at the start, so the rest of the line is never
// searched. An empty prefix matches every text.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Clamped to the lines there are: asking for 9 of 3 lines gives those 3, never a range past the
// end.
std::vector<std::string> firstLines(const std::vector<std::string>& lines, size_t count) {
    return {lines.begin(), lines.begin() + static_cast<long>(std::min(count, lines.size()))};
}

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(harness.start()) << harness.error(); }

    // A line is read while the program still runs: it was flushed when printed.
    void expectLineWhileRunning(const e2e::LineMatch& match, const std::string& what) {
        // The ASSERT below leaves only this helper, so the calling test still goes on to its next
        // step after a missing line.
        const auto index = harness.program().waitForLine(match, e2e::lineTimeout);
        ASSERT_TRUE(index) << "no " << what << "\n" << harness.report();
        EXPECT_TRUE(harness.program().running()) << what << " came only at the exit\n"
                                                 << harness.report();
    }

    Harness harness;
};

// Ways to end an ordinary run; each must leave the same console report and status 0.
struct Closing {
    const char* name;
    std::function<bool(e2e::WindowDriver&)> close;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it must stay in the
// namespace of Closing.
void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time beside the one from ProgramRunTest.
class ClosingTest : public ProgramRunTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(ClosingTest, ReportsStartupThenTerminatesWithStatusZero) {
    ASSERT_TRUE(harness.launch()) << harness.error();
    // The last line stands for the whole block here; its full content is compared after the exit.
    expectLineWhileRunning([](const std::string& line) { return line == statisticsBlock.back(); },
                           "last statistics line");
    expectLineWhileRunning([](const std::string& line) { return line == windowLine; },
                           "window line");
    expectLineWhileRunning(
        [](const std::string& line) { return startsWith(line, "GLSL Version: "); },
        "GLSL version line");
    ASSERT_TRUE(harness.waitForFirstFrame()) << harness.report();

    ASSERT_TRUE(GetParam().close(harness.window())) << harness.window().error();
    const ExitResult exit = harness.waitForExit();

    // Both parts matter: a program ended by a signal has not exited, whatever its status holds.
    ASSERT_TRUE(exit.exited && exit.status == 0) << e2e::formatConsole(exit);
    const std::vector<std::string>& lines = exit.lines;
    // Fatal because fixed indices follow. The 9 statistics lines are 0 to 8, then come window,
    // OpenGL, GLSL and the closing line, 13 in all.
    ASSERT_EQ(lines.size(), statisticsBlock.size() + 4) << e2e::formatConsole(exit);
    EXPECT_EQ(firstLines(lines, statisticsBlock.size()), statisticsBlock);
    EXPECT_EQ(lines[9], windowLine);
    // The prefix is 16 characters long, so a size above 16 means that some version text follows
    // it. The GLSL check does the same with 14.
    EXPECT_TRUE(startsWith(lines[10], "OpenGL Version: ") && lines[10].size() > 16) << lines[10];
    EXPECT_TRUE(startsWith(lines[11], "GLSL Version: ") && lines[11].size() > 14) << lines[11];
    EXPECT_EQ(lines.back(), "Terminate program");
}

INSTANTIATE_TEST_SUITE_P(
    Program, ClosingTest,
    ::testing::Values(
        Closing{"CloseControl", [](e2e::WindowDriver& window) { return window.requestClose(); }},
        Closing{"EscapeKey", [](e2e::WindowDriver& window) { return window.keyTap("Escape"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments that look like size options must change nothing: the window stays 500x500 and the exit
// status 0.
TEST_F(ProgramRunTest, TitleIsFirstArgument) {
    LaunchOptions options = harness.defaultOptions();
    // Differs from the path in options.program, so a title built from that path instead of argv[0]
    // would fail.
    options.argv0 = "/some/custom title";
    options.arguments = {"--width", "1000", "-h", "extra argument"};
    // wine cannot choose a Windows program's argv[0]: it is the program's own path, as Windows
    // writes it.
    const std::string title =
        e2e::programUnderWine() ? e2e::wineWindowsPath(options.program) : *options.argv0;
    ASSERT_TRUE(harness.launch(options)) << harness.error();
    ASSERT_TRUE(harness.waitForWindow()) << harness.report();

    EXPECT_EQ(harness.window().title(), title);
    EXPECT_EQ(harness.window().wmName(), title);
    const e2e::WindowSize size = harness.window().size();
    EXPECT_EQ(size.width, 500);
    EXPECT_EQ(size.height, 500);

    ASSERT_TRUE(harness.window().requestClose()) << harness.window().error();
    const ExitResult exit = harness.waitForExit();
    EXPECT_TRUE(exit.exited && exit.status == 0) << e2e::formatConsole(exit);
    // Searched for anywhere in the output, as the exact order of lines is ClosingTest's concern.
    EXPECT_NE(std::find(exit.lines.begin(), exit.lines.end(), windowLine), exit.lines.end())
        << e2e::formatConsole(exit);
}

// Conditions under which no window with a 3.3 core context can be made.
struct NoWindow {
    const char* name;
    std::vector<std::string> unset;
    std::vector<std::pair<std::string, std::string>> set;
};

void PrintTo(const NoWindow& condition, std::ostream* out) {
    *out << condition.name;
}

class NoWindowTest : public ProgramRunTest, public ::testing::WithParamInterface<NoWindow> {};

TEST_P(NoWindowTest, FailsWithOneLine) {
    // Starting from the defaults keeps the rest of the launch ordinary, so the condition's own
    // variables are what stops the window.
    LaunchOptions options = harness.defaultOptions();
    options.unsetEnvironment = GetParam().unset;
    options.setEnvironment = GetParam().set;
    // The launch itself must succeed; the failure under test is the program's own exit with status
    // 1.
    ASSERT_TRUE(harness.launch(options)) << harness.error();
    const ExitResult exit = harness.waitForExit();

    // Ten lines exactly: the statistics come out before the window is tried, and "Terminate
    // program" must not appear on this path.
    std::vector<std::string> expected = statisticsBlock;
    expected.push_back(windowFailure);
    EXPECT_TRUE(exit.exited && exit.status == 1) << e2e::formatConsole(exit);
    EXPECT_EQ(exit.lines, expected) << e2e::formatConsole(exit);
}

INSTANTIATE_TEST_SUITE_P(
    Program, NoWindowTest,
    ::testing::Values(NoWindow{"DisplayUnset", {"DISPLAY"}, {}},
                      NoWindow{"DisplayNotThere", {}, {{"DISPLAY", e2e::unusedDisplayName()}}},
                      // Mesa then offers OpenGL 3.0 at most, so no 3.3 core profile.
                      NoWindow{"NoCoreProfile33", {}, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
