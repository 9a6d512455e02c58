/*
 * Judges a finished run by its exit result and console output, and prepares launches and captures
 * for that judgement. The options from runOptions make Mesa report GL errors on standard error,
 * where endedNormally later searches for them, so a run launched without them can pass that search
 * unnoticed. Callers build the expected resize lines with resizeLine and pass them in the order
 * the resizes happened. withoutFps works apart from this, on captures that are compared pixel by
 * pixel.
 */
#include "Checks.h"

#include <algorithm>

namespace reliability {

namespace {

// Compared exactly, leading spaces included. Level 3 gives 20 * 3^2 = 180 triangles, and three
// indices each give 540.
const std::vector<std::string> statisticsBlock = {
    "===== Icosphere =====", "        Radius: 1",   "   Subdivision: 3",
    "    Smoothness: false", "Triangle Count: 180", "   Index Count: 540",
    "  Vertex Count: 540",   "  Normal Count: 540", "TexCoord Count: 540"};
const std::string windowLine = "GLFW window is created: 500x500 (Framebuffer: 500x500)";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The version lines carry the driver's strings, so only their labels are fixed.
bool versionLine(const std::string& line, const std::string& label) {
    return startsWith(line, label) && line.size() > label.size();
}

} // namespace

e2e::LaunchOptions runOptions(const e2e::Harness& harness, const std::string& workingDirectory) {
    e2e::LaunchOptions options = harness.defaultOptions();
    options.workingDirectory = workingDirectory;
    options.setEnvironment.push_back({"MESA_DEBUG", "1"});
    return options;
}

::testing::AssertionResult endedNormally(const e2e::ExitResult& exit,
                                         const std::vector<std::string>& resizeLines) {
    if (!exit.exited || exit.status != 0) {
        return ::testing::AssertionFailure() << "ended with " << e2e::describeExit(exit) << "\n"
                                             << e2e::formatConsole(exit);
    }
    const std::vector<std::string>& lines = exit.lines;
    // Nine statistics lines plus the window and two version lines make 12, so resize lines start
    // at index 12 and a run without resizes has 13 lines.
    const size_t fixed = statisticsBlock.size() + 3;
    // The size test must come first: && then skips the comparisons and indexing below, which would
    // run past the end of a shorter output.
    bool ordinary = lines.size() == fixed + resizeLines.size() + 1 &&
                    std::equal(statisticsBlock.begin(), statisticsBlock.end(), lines.begin());
    ordinary = ordinary && lines[fixed - 3] == windowLine &&
               versionLine(lines[fixed - 2], "OpenGL Version: ") &&
               versionLine(lines[fixed - 1], "GLSL Version: ") &&
               std::equal(resizeLines.begin(), resizeLines.end(), lines.begin() + fixed) &&
               lines.back() == "Terminate program";
    if (!ordinary) {
        return ::testing::AssertionFailure()
               << "not the ordinary console report with " << resizeLines.size() << " resize lines\n"
               << e2e::formatConsole(exit);
    }
    // Mesa's report of a GL error, printed because the runs set MESA_DEBUG.
    const auto glError =
        std::find_if(exit.errorLines.begin(), exit.errorLines.end(), [](const std::string& line) {
            return line.find("Mesa: User error") != line.npos;
        });
    if (glError != exit.errorLines.end()) {
        return ::testing::AssertionFailure() << "GL error: " << *glError << "\n"
                                             << e2e::formatConsole(exit);
    }
    return ::testing::AssertionSuccess();
}

std::string resizeLine(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return "Framebuffer resized: " + size + " (Window: " + size + ")";
}

e2e::RgbImage withoutFps(e2e::RgbImage image) {
    // "9999.9 FPS" is well under 130 pixels wide and one 20-pixel text line high.
    for (int y = 0; y < std::min(image.height, 20); ++y) {
        // The clamps keep windows smaller than the blanked area in range: at 500 x 1, just row 0,
        // columns 370 to 499, is cleared.
        for (int x = std::max(0, image.width - 130); x < image.width; ++x) {
            image.set(x, y, {});
        }
    }
    return image;
}

} // namespace reliability
