// The running program's text overlay, read back cell by cell from its captured window.
#include "CellReader.h"
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::Rgb;
using e2e::RgbImage;
using overlay::CellReader;
using overlay::Pen;

const Rgb white{255, 255, 255};
const Rgb yellow{255, 255, 0};
const std::string hint = "Press SPACE to change the subdivision levels";

// Left-aligned lines are read a few cells past their end, so ink after the text is noticed.
constexpr int leftLineCells = 48;
// Right-aligned FPS text: enough cells for any figure, still clear of the level line.
constexpr int fpsCells = 16;

// The four texts as read from one capture. Baselines: the hint at y = 1, the level line 15 below
// the top edge, the count line 20 below that; the FPS text on the level line's baseline, ending
// one pixel short of the right edge.
struct OverlayLines {
    std::string hint;
    std::string level;
    std::string count;
    std::string fps;
};

std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

OverlayLines readOverlay(const RgbImage& image) {
    const CellReader reader;
    const int levelY = image.height - 15;
    OverlayLines lines;
    lines.hint = withoutTrailingBlanks(reader.read(image, {1, 1}, leftLineCells, white));
    lines.level = withoutTrailingBlanks(reader.read(image, {1, levelY}, leftLineCells, white));
    lines.count = withoutTrailingBlanks(reader.read(image, {1, levelY - 20}, leftLineCells, white));
    lines.fps = reader.readEndingAt(image, image.width - 1, levelY, fpsCells, yellow);
    return lines;
}

// "0.0 FPS" or a later figure: fixed-point with one decimal, no leading zeros.
bool isFpsText(const std::string& text) {
    const std::string suffix = " FPS";
    if (text.size() < suffix.size() + 3 ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string figure = text.substr(0, text.size() - suffix.size());
    const size_t point = figure.size() - 2;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool digitsAround =
        std::all_of(figure.begin(), figure.begin() + point, isDigit) && isDigit(figure.back());
    const bool leadingZero = point > 1 && figure[0] == '0';
    return figure[point] == '.' && digitsAround && !leadingZero;
}

// Writes the capture into the working directory; used in failure messages only, which gtest
// evaluates only when the check fails.
std::string kept(const RgbImage& image, const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + what;
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = (std::filesystem::current_path() / (name + ".ppm")).string();
    return e2e::savePpm(image, path) ? "capture saved as " + path : "capture not saved to " + path;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start()) << harness.error();
        ASSERT_TRUE(harness.launch()) << harness.error();
        ASSERT_TRUE(harness.waitForFirstFrame()) << harness.report();
        // The first damage report can be the window's mapping rather than a drawn frame.
        ASSERT_TRUE(harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << harness.report();
    }

    // The program must come through every test's input and close normally.
    void TearDown() override {
        if (!harness.window().hasWindow()) {
            return;
        }
        ASSERT_TRUE(harness.window().keyTap("Escape")) << harness.window().error();
        const e2e::ExitResult exit = harness.waitForExit();
        EXPECT_TRUE(exit.exited && exit.status == 0) << e2e::formatConsole(exit);
    }

    // A key press, then frames enough for its effect to be on screen.
    void tap(const char* key) {
        ASSERT_TRUE(harness.window().keyTap(key)) << harness.window().error();
        ASSERT_TRUE(harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << harness.report();
    }

    RgbImage capture() {
        RgbImage image = harness.window().capture();
        EXPECT_FALSE(image.empty()) << harness.window().error();
        return image;
    }

    e2e::Harness harness;
};

TEST_F(OverlayTest, ShowsHintLevelCountAndFpsAtStartUp) {
    const RgbImage image = capture();
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 500);

    const OverlayLines lines = readOverlay(image);
    EXPECT_EQ(lines.hint, hint) << kept(image, "start");
    EXPECT_EQ(lines.level, "Subdivision Level: 3") << kept(image, "start");
    EXPECT_EQ(lines.count, "Triangle Count: 180") << kept(image, "start");
    // The first second shows "0.0 FPS"; a slow start may already show the first figure.
    EXPECT_TRUE(isFpsText(lines.fps)) << '"' << lines.fps << "\"\n" << kept(image, "start");
}

TEST_F(OverlayTest, FpsFigureIsRefreshedAfterTheFirstSecond) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // A frame drawn now has found a second elapsed; on a busy machine frames may be late.
    const auto deadline = std::chrono::steady_clock::now() + e2e::frameTimeout;
    RgbImage image;
    std::string fps;
    do {
        ASSERT_TRUE(harness.window().waitForFrames(1, e2e::frameTimeout)) << harness.report();
        image = capture();
        fps = readOverlay(image).fps;
    } while (fps == "0.0 FPS" && std::chrono::steady_clock::now() < deadline);

    ASSERT_TRUE(isFpsText(fps)) << '"' << fps << "\"\n" << kept(image, "fps");
    EXPECT_GT(std::atof(fps.c_str()), 0.0) << '"' << fps << "\"\n" << kept(image, "fps");
}

TEST_F(OverlayTest, SpaceShowsEachNewLevelAndTriangleCount) {
    struct Step {
        int level;
        int triangles; // 20 * level^2
    };
    const Step steps[] = {{4, 320},  {5, 500},  {6, 720},   {7, 980},
                          {8, 1280}, {9, 1620}, {10, 2000}, {1, 20}};
    for (const Step& step : steps) {
        tap("space");
        const RgbImage image = capture();
        const OverlayLines lines = readOverlay(image);
        const std::string name = "level" + std::to_string(step.level);
        EXPECT_EQ(lines.level, "Subdivision Level: " + std::to_string(step.level))
            << kept(image, name);
        EXPECT_EQ(lines.count, "Triangle Count: " + std::to_string(step.triangles))
            << kept(image, name);
    }
}

// Distance from the centre of window pixel (x, y) to the segment from a to b.
double distanceToSegment(int x, int y, double ax, double ay, double bx, double by) {
    const double px = x + 0.5 - ax, py = y + 0.5 - ay;
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - t * dx, py - t * dy);
}

// Whether the pixel lies on an outline of a quad or on the diagonal its two triangles share.
bool onQuadEdge(int x, int y, const overlay::Quad& q) {
    const double near = 1.0;
    return distanceToSegment(x, y, q.left, q.bottom, q.left, q.top) <= near ||
           distanceToSegment(x, y, q.right, q.bottom, q.right, q.top) <= near ||
           distanceToSegment(x, y, q.left, q.bottom, q.right, q.bottom) <= near ||
           distanceToSegment(x, y, q.left, q.top, q.right, q.top) <= near ||
           distanceToSegment(x, y, q.left, q.bottom, q.right, q.top) <= near;
}

// In line mode each glyph quad is drawn as the edges of its two triangles, textured along them:
// the line no longer reads as glyphs, and whatever text-coloured pixels remain lie on the edges.
TEST_F(OverlayTest, LineModeDrawsTextAsGlyphQuadEdges) {
    tap("d");
    const RgbImage image = capture();
    struct Line {
        std::string text;
        Pen pen;
    };
    const Line lines[] = {{hint, {1, 1}}, {"Subdivision Level: 3", {1, image.height - 15}}};
    const CellReader reader;
    for (const Line& line : lines) {
        const int cells = static_cast<int>(line.text.size());
        EXPECT_NE(reader.read(image, line.pen, cells, white), line.text) << kept(image, "lines");

        const std::vector<overlay::Quad> quads = overlay::glyphQuads(line.pen, line.text);
        int inked = 0;
        int offEdge = 0;
        // The line's box: 15 rows above the baseline and 5 below, from the pen to its end.
        for (int y = line.pen.y - 5; y < line.pen.y + 15; ++y) {
            for (int x = line.pen.x; x < line.pen.x + cells * reader.advance(); ++x) {
                const int row = image.height - 1 - y;
                if (!image.contains(x, row) || !overlay::isInk(image.at(x, row), white)) {
                    continue;
                }
                ++inked;
                const bool onEdge = std::any_of(quads.begin(), quads.end(),
                                                [&](const auto& q) { return onQuadEdge(x, y, q); });
                offEdge += onEdge ? 0 : 1;
            }
        }
        EXPECT_GT(inked, 0) << line.text << "\n" << kept(image, "lines");
        EXPECT_EQ(offEdge, 0) << line.text << ": " << offEdge << " of " << inked
                              << " text pixels off the quad edges\n"
                              << kept(image, "lines");
    }
}

// After a resize the texts follow the new size on the next frames: the FPS text to the new right
// edge, the level and count lines to the new top edge.
struct Resize {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Resize& resize, std::ostream* out) {
    *out << resize.name;
}

class OverlayResizeTest : public OverlayTest, public ::testing::WithParamInterface<Resize> {};

TEST_P(OverlayResizeTest, TextsFollowTheWindowEdges) {
    const Resize& size = GetParam();
    ASSERT_TRUE(harness.window().resize(size.width, size.height, e2e::windowTimeout))
        << harness.window().error();
    const std::string dims = std::to_string(size.width) + "x" + std::to_string(size.height);
    ASSERT_TRUE(harness.program().waitForLine(
        "Framebuffer resized: " + dims + " (Window: " + dims + ")", e2e::lineTimeout))
        << harness.report();
    ASSERT_TRUE(harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
        << harness.report();

    const RgbImage image = capture();
    ASSERT_EQ(image.width, size.width);
    ASSERT_EQ(image.height, size.height);
    const OverlayLines lines = readOverlay(image);
    EXPECT_EQ(lines.hint, hint) << kept(image, "resized");
    EXPECT_EQ(lines.level, "Subdivision Level: 3") << kept(image, "resized");
    EXPECT_EQ(lines.count, "Triangle Count: 180") << kept(image, "resized");
    EXPECT_TRUE(isFpsText(lines.fps)) << '"' << lines.fps << "\"\n" << kept(image, "resized");
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlayResizeTest,
                         ::testing::Values(Resize{"Wider", 800, 500},
                                           Resize{"WiderAndShorter", 600, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
