// The page in a real browser, as a user meets it, judged beside the desktop program: the same
// input is played into the page and into the desktop window (under the end-to-end harness),
// and the two pictures and consoles are compared.
#include "BrowserPage.h"
#include "CellReader.h"
#include "Harness.h"
#include "PictureMatch.h"
#include "ScenePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using browser_match::chordTolerance;
using browser_match::expectSameCentreFace;
using browser_match::expectSameDisk;
using e2e::MouseButton;
using e2e::RgbImage;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr int canvasSize = 500;
constexpr int centre = canvasSize / 2;
const e2e::Rgb white{255, 255, 255};
const std::string hint = "Press SPACE to change the subdivision levels";

// One thing the user does, said both ways: the DOM key name for the page and the X keysym for
// the desktop window; or a drag from the centre.
struct Step {
    const char* webKey = nullptr;
    const char* desktopKey = nullptr;
    int times = 1;
    MouseButton button = MouseButton::Left;
    int dx = 0;
    int dy = 0;
};

Step keyTaps(const char* webKey, const char* desktopKey, int times = 1) {
    Step step;
    step.webKey = webKey;
    step.desktopKey = desktopKey;
    step.times = times;
    return step;
}

Step drag(MouseButton button, int dx, int dy) {
    Step step;
    step.button = button;
    step.dx = dx;
    step.dy = dy;
    return step;
}

const char* webButton(MouseButton button) {
    return button == MouseButton::Right ? "right" : "left";
}

// Frames enough after an input for its effect to be on screen, on either side.
constexpr int framesAfterInput = 3;

class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.start()) << page.report();
        ASSERT_TRUE(page.open()) << page.report();
        ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    }

    void TearDown() override {
        if (desktopStarted && desktop.window().hasWindow()) {
            desktop.window().keyTap("Escape");
            desktop.waitForExit();
        }
    }

    // The desktop program, started on its own X server, at its first frames.
    AssertionResult startDesktop() {
        desktopStarted = true;
        if (!desktop.start() || !desktop.launch() || !desktop.waitForFirstFrame() ||
            !settleDesktop()) {
            return AssertionFailure() << desktop.error() << "\n" << desktop.report();
        }
        return AssertionSuccess();
    }

    bool settleDesktop() {
        return desktop.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout);
    }

    AssertionResult onPage(const Step& step) {
        if (step.webKey) {
            for (int i = 0; i < step.times; ++i) {
                if (!page.key(step.webKey) || !page.waitForFrames(framesAfterInput)) {
                    return AssertionFailure() << page.report();
                }
            }
            return AssertionSuccess();
        }
        // Each part of the drag reaches the program before the next: the press anchors the drag
        // where the cursor then is.
        const char* button = webButton(step.button);
        if (!page.moveMouse(centre, centre) || !page.waitForFrames(2) || !page.mouseDown(button) ||
            !page.waitForFrames(2) || !page.moveMouse(centre + step.dx, centre + step.dy) ||
            !page.waitForFrames(2) || !page.mouseUp(button) ||
            !page.waitForFrames(framesAfterInput)) {
            return AssertionFailure() << page.report();
        }
        return AssertionSuccess();
    }

    AssertionResult onDesktop(const Step& step) {
        e2e::WindowDriver& window = desktop.window();
        if (step.desktopKey) {
            for (int i = 0; i < step.times; ++i) {
                if (!window.keyTap(step.desktopKey) || !settleDesktop()) {
                    return AssertionFailure() << window.error() << "\n" << desktop.report();
                }
            }
            return AssertionSuccess();
        }
        if (!window.movePointer(centre, centre) || !settleDesktop() ||
            !window.buttonPress(step.button) || !settleDesktop() ||
            !window.movePointer(centre + step.dx, centre + step.dy) || !settleDesktop() ||
            !window.buttonRelease(step.button) || !settleDesktop()) {
            return AssertionFailure() << "drag: " << window.error();
        }
        return AssertionSuccess();
    }

    // The same step on both sides, then a capture of each.
    AssertionResult both(const Step& step, RgbImage& web, RgbImage& desk) {
        AssertionResult done = onPage(step);
        if (done) {
            done = onDesktop(step);
        }
        if (done) {
            web = page.capture();
            desk = desktop.window().capture();
            if (web.empty() || desk.empty()) {
                return AssertionFailure()
                       << "capture: " << page.error() << " " << desktop.window().error();
            }
        }
        return done;
    }

    web::BrowserPage page;
    e2e::Harness desktop;
    bool desktopStarted = false;
};

// A left-aligned overlay line read from its pen position over 48 cells, so that ink past the
// text's end shows as well: the text followed by blanks.
constexpr int lineCells = 48;
std::string overlayLine(const RgbImage& image, int penY) {
    const overlay::CellReader reader;
    return reader.read(image, {1, penY}, lineCells, white);
}
std::string padded(const std::string& text) {
    return text + std::string(lineCells - text.size(), ' ');
}

// Baselines of the level and count lines: 15 and 35 pixels below the top edge.
std::string levelLine(const RgbImage& image) {
    return overlayLine(image, image.height - 15);
}
std::string countLine(const RgbImage& image) {
    return overlayLine(image, image.height - 35);
}

// Lit pixels of `a` with no lit pixel of `b` within one pixel, outside the FPS corner; the two
// renderers may put a line or a point a pixel apart.
long litWithoutNeighbour(const RgbImage& a, const RgbImage& b) {
    long count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (scene::inFpsCorner(a, x, y) || !scene::isLit(a.at(x, y))) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = b.contains(x + dx, y + dy) && scene::isLit(b.at(x + dx, y + dy));
                }
            }
            count += near ? 0 : 1;
        }
    }
    return count;
}

long litPixels(const RgbImage& image) {
    long count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            count += !scene::inFpsCorner(image, x, y) && scene::isLit(image.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Pixels whose colour differs by more than `tolerance` in some channel, outside the FPS corner.
long pixelsApart(const RgbImage& a, const RgbImage& b, int tolerance) {
    long count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const e2e::Rgb p = a.at(x, y), q = b.at(x, y);
            const bool apart = std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                               std::abs(p.b - q.b) > tolerance;
            count += !scene::inFpsCorner(a, x, y) && apart ? 1 : 0;
        }
    }
    return count;
}

// Different renderers (the browser's SwiftShader, the desktop's llvmpipe) round colours and
// facet edges a little differently: a few dozen pixels along the edges. A wrong glyph or a
// wrong colour on a face costs hundreds.
constexpr int colourTolerance = 12;
constexpr double apartShareLimit = 0.001;

void expectSamePicture(const RgbImage& web, const RgbImage& desk, const std::string& what) {
    ASSERT_EQ(web.width, desk.width) << what;
    ASSERT_EQ(web.height, desk.height) << what;
    const long apart = pixelsApart(web, desk, colourTolerance);
    EXPECT_LE(apart, static_cast<long>(apartShareLimit * web.width * web.height))
        << what << ": " << apart << " pixels differ by more than " << colourTolerance;
}

TEST_F(WebPageTest, LoadsWithoutErrorsAndPrintsTheDesktopStartUpLines) {
    ASSERT_TRUE(page.waitForProgramLine("GLFW window is created: 500x500 (Framebuffer: 500x500)"))
        << page.report();
    ASSERT_TRUE(startDesktop());
    ASSERT_TRUE(desktop.program().waitForLine(
        [](const std::string& line) { return line.rfind("GLSL Version: ", 0) == 0; },
        e2e::lineTimeout))
        << desktop.report();

    // The statistics block and the window line, word for word; then the two version lines of
    // WebGL 2's own.
    const std::vector<std::string> deskLines = desktop.program().lines();
    const std::vector<std::string> webLines = page.programLines();
    const auto windowLine = [](const std::vector<std::string>& lines) {
        return std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("GLFW window is created: ", 0) == 0;
        });
    };
    const std::vector<std::string> deskStart(deskLines.begin(), windowLine(deskLines) + 1);
    ASSERT_GT(deskStart.size(), 2u);
    ASSERT_GE(webLines.size(), deskStart.size() + 2) << page.report();
    EXPECT_EQ(std::vector<std::string>(webLines.begin(), webLines.begin() + deskStart.size()),
              deskStart);
    EXPECT_EQ(webLines[deskStart.size()].rfind("OpenGL Version: OpenGL ES 3.0", 0), 0u)
        << webLines[deskStart.size()];
    EXPECT_EQ(webLines[deskStart.size() + 1].rfind("GLSL Version: OpenGL ES GLSL ES 3.00", 0), 0u)
        << webLines[deskStart.size() + 1];

    // The page shows the same lines under the canvas.
    const std::string shown = page.evaluate("document.getElementById('console').textContent");
    for (const std::string& line : deskStart) {
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    }
    EXPECT_EQ(page.evaluate("document.getElementById('status').textContent"), "\"Running.\"");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Ways to move the camera, each done on the page and on the desktop, then both pictures.
struct SceneCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const SceneCase& sceneCase, std::ostream* out) {
    *out << sceneCase.name;
}

class WebSceneTest : public WebPageTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(WebSceneTest, ShowsTheDesktopSphere) {
    ASSERT_TRUE(startDesktop());
    RgbImage web = page.capture();
    RgbImage desk = desktop.window().capture();
    ASSERT_FALSE(web.empty() || desk.empty()) << page.report();
    expectSameCentreFace(web, desk, "first frame");
    expectSameDisk(web, desk, "first frame");
    expectSamePicture(web, desk, "first frame");

    for (const Step& step : GetParam().steps) {
        ASSERT_TRUE(both(step, web, desk));
    }
    expectSameCentreFace(web, desk, GetParam().name);
    expectSameDisk(web, desk, GetParam().name);
    expectSamePicture(web, desk, GetParam().name);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

INSTANTIATE_TEST_SUITE_P(
    Web, WebSceneTest,
    ::testing::Values(
        // Turns bring other faces to the centre: 36 px right brings face 18, 36 px down face 0.
        SceneCase{"LeftDragRight", {drag(MouseButton::Left, 36, 0)}},
        SceneCase{"LeftDragDown", {drag(MouseButton::Left, 0, 36)}},
        // 30 px up takes the camera from 4 to 10: a much smaller disk.
        SceneCase{"RightDragUp", {drag(MouseButton::Right, 0, -30)}},
        // 5 px down brings it to 3: a larger one.
        SceneCase{"RightDragDown", {drag(MouseButton::Right, 0, 5)}},
        SceneCase{"Level10", {keyTaps("Space", "space", 7)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebPageTest, OverlayShowsEachLevelAndTriangleCount) {
    RgbImage image = page.capture();
    ASSERT_FALSE(image.empty()) << page.report();
    EXPECT_EQ(overlayLine(image, 1), padded(hint));
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 3"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 180"));
    const overlay::CellReader reader;
    const std::string fps =
        reader.readEndingAt(image, image.width - 1, image.height - 15, 16, {255, 255, 0});
    EXPECT_GE(fps.size(), 7u) << '"' << fps << '"';
    EXPECT_EQ(fps.substr(std::max<size_t>(fps.size(), 4) - 4), " FPS") << '"' << fps << '"';

    ASSERT_TRUE(onPage(keyTaps("Space", "space", 7)));
    image = page.capture();
    ASSERT_FALSE(image.empty()) << page.report();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 10"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 2000"));

    ASSERT_TRUE(onPage(keyTaps("Space", "space")));
    image = page.capture();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 1"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 20"));
}

TEST_F(WebPageTest, DrawModesLookLikeTheDesktopAndComeBackToTheFirstImage) {
    ASSERT_TRUE(startDesktop());
    const RgbImage first = page.capture();
    ASSERT_FALSE(first.empty()) << page.report();
    const Step d = keyTaps("d", "d");

    // Lines: the sphere's edges, front and back, and the overlay as its glyph quads' edges.
    RgbImage web, desk;
    ASSERT_TRUE(both(d, web, desk));
    EXPECT_NE(overlayLine(web, 1), padded(hint));
    const long webLines = litPixels(web), deskLines = litPixels(desk);
    EXPECT_GT(webLines, deskLines * 9 / 10);
    EXPECT_LT(webLines, deskLines * 11 / 10);
    EXPECT_LE(litWithoutNeighbour(web, desk), webLines / 100);
    EXPECT_LE(litWithoutNeighbour(desk, web), deskLines / 100);

    // Points: one pixel for each corner, of the sphere's triangles and of the glyph quads.
    ASSERT_TRUE(both(d, web, desk));
    const long webPoints = litPixels(web), deskPoints = litPixels(desk);
    EXPECT_NEAR(webPoints, deskPoints, 2);
    EXPECT_LE(litWithoutNeighbour(web, desk), 2);
    EXPECT_LE(litWithoutNeighbour(desk, web), 2);

    ASSERT_TRUE(both(d, web, desk));
    EXPECT_EQ(scene::differingPixels(web, first), 0);
    expectSamePicture(web, desk, "filled again");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

TEST_F(WebPageTest, LargerCanvasKeepsTheSphereRoundLikeAResizedWindow) {
    ASSERT_TRUE(startDesktop());
    ASSERT_TRUE(page.click("#size-800x500")) << page.report();
    ASSERT_TRUE(page.waitForProgramLine("Framebuffer resized: 800x500 (Window: 800x500)"))
        << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    ASSERT_TRUE(desktop.window().resize(800, 500, e2e::windowTimeout)) << desktop.window().error();
    ASSERT_TRUE(desktop.program().waitForLine("Framebuffer resized: 800x500 (Window: 800x500)",
                                              e2e::lineTimeout));
    ASSERT_TRUE(settleDesktop());

    const RgbImage web = page.capture();
    const RgbImage desk = desktop.window().capture();
    ASSERT_EQ(web.width, 800) << page.report();
    ASSERT_EQ(web.height, 500);
    const scene::Chord across = scene::chordThrough(web, 400, 250, 1, 0);
    const scene::Chord down = scene::chordThrough(web, 400, 250, 0, 1);
    EXPECT_NEAR(across.backward + across.forward, down.backward + down.forward, 2 * chordTolerance);
    expectSameDisk(web, desk, "800x500");
    expectSamePicture(web, desk, "800x500");
    EXPECT_EQ(levelLine(web), padded("Subdivision Level: 3"));

    // One resize, one line.
    const std::vector<std::string> lines = page.programLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("Framebuffer resized: ", 0) == 0;
                            }),
              1);
}

TEST_F(WebPageTest, EscapeEndsTheProgramAndStopsTheFrames) {
    ASSERT_GT(page.frames(), 0);
    ASSERT_TRUE(page.key("Escape")) << page.report();
    ASSERT_TRUE(page.waitForProgramLine("Terminate program")) << page.report();
    EXPECT_EQ(page.programLines().back(), "Terminate program");

    const long stopped = page.frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(page.frames(), stopped);
    EXPECT_NE(page.evaluate("document.getElementById('status').textContent").find("ended"),
              std::string::npos);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

} // namespace
