// The page in a real browser, as a user meets it, judged beside the desktop program: the same
// input is played into the page and into the desktop window (under the end-to-end harness),
// and the two pictures and consoles are compared.
#include "BrowserPage.h"
#include "CellReader.h"
#include "Harness.h"
#include "PictureMatch.h"
#include "ScenePixels.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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
// The page's status line once the program runs: the sphere and how it is drawn.
const std::string startStatus =
    "\"Level 3: 180 triangles, 540 vertices; drawn filled, flat shading.\"";

// One thing the user does, said both ways: on the page a DOM key, a button, a mouse or touch
// drag or a pinch; on the desktop the X keysym or the mouse drag that does the same there.
enum class PageInput { Key, Button, MouseDrag, TouchDrag, Pinch };

struct Step {
    PageInput input = PageInput::Key;
    const char* webKey = nullptr; // Key: the DOM key name; Button: the button's selector
    const char* desktopKey = nullptr;
    int times = 1;
    MouseButton button = MouseButton::Left; // the desktop's drag (and a page mouse drag)
    int dx = 0;
    int dy = 0;
    int fingersFrom = 0; // Pinch: the fingers' distance before and after
    int fingersTo = 0;
    int turnDx = 0; // Pinch: then one finger lifted and the other dragged, as a left drag
    int turnDy = 0;
};

Step keyTaps(const char* webKey, const char* desktopKey, int times = 1) {
    Step step;
    step.webKey = webKey;
    step.desktopKey = desktopKey;
    step.times = times;
    return step;
}

// The page's button for a key, against that key on the desktop.
Step buttonPresses(const char* selector, const char* desktopKey, int times = 1) {
    Step step = keyTaps(selector, desktopKey, times);
    step.input = PageInput::Button;
    return step;
}

Step drag(MouseButton button, int dx, int dy) {
    Step step;
    step.input = PageInput::MouseDrag;
    step.button = button;
    step.dx = dx;
    step.dy = dy;
    return step;
}

// One finger on the page, the left button on the desktop.
Step touchDrag(int dx, int dy) {
    Step step = drag(MouseButton::Left, dx, dy);
    step.input = PageInput::TouchDrag;
    return step;
}

// Two fingers spread (or brought together) horizontally about the centre on the page; on the
// desktop the right drag that gives the same camera distance.
Step pinch(int fingersFrom, int fingersTo, int desktopDy) {
    Step step = drag(MouseButton::Right, 0, desktopDy);
    step.input = PageInput::Pinch;
    step.fingersFrom = fingersFrom;
    step.fingersTo = fingersTo;
    return step;
}

// A pinch, then the second finger lifted and the first dragged on: a left drag on the desktop.
Step pinchThenTurn(int fingersFrom, int fingersTo, int desktopDy, int turnDx, int turnDy) {
    Step step = pinch(fingersFrom, fingersTo, desktopDy);
    step.turnDx = turnDx;
    step.turnDy = turnDy;
    return step;
}

bool usesTouch(const std::vector<Step>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const Step& step) {
        return step.input == PageInput::TouchDrag || step.input == PageInput::Pinch;
    });
}

const char* webButton(MouseButton button) {
    return button == MouseButton::Right ? "right" : "left";
}

// Frames enough after an input for its effect to be on screen, on either side.
constexpr int framesAfterInput = 3;

class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.start(startOptions)) << page.report();
        if (viewport.width > 0) {
            ASSERT_TRUE(page.setViewport(viewport.width, viewport.height, viewport.scale,
                                         viewport.mobile, viewport.touch))
                << page.report();
        }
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
        bool done = true;
        switch (step.input) {
        case PageInput::Key:
        case PageInput::Button:
            for (int i = 0; i < step.times && done; ++i) {
                done = (step.input == PageInput::Key ? page.key(step.webKey)
                                                     : page.click(step.webKey)) &&
                       page.waitForFrames(framesAfterInput);
            }
            break;
        case PageInput::MouseDrag:
            // Each part of the drag reaches the program before the next: the press anchors the
            // drag where the cursor then is.
            done = page.moveMouse(centre, centre) && page.waitForFrames(2) &&
                   page.mouseDown(webButton(step.button)) && page.waitForFrames(2) &&
                   page.moveMouse(centre + step.dx, centre + step.dy) && page.waitForFrames(2) &&
                   page.mouseUp(webButton(step.button)) && page.waitForFrames(framesAfterInput);
            break;
        case PageInput::TouchDrag:
            done = page.touchStart({{centre, centre}}) && page.waitForFrames(2) &&
                   page.touchMove({{centre + step.dx, centre + step.dy}}) &&
                   page.waitForFrames(2) && page.touchEnd() && page.waitForFrames(framesAfterInput);
            break;
        case PageInput::Pinch:
            done = pinchOnPage(step);
            break;
        }
        return done ? AssertionSuccess() : AssertionFailure() << page.report();
    }

    // The fingers move apart (or together) in a few steps, as fingers do: the camera distance
    // follows their product.
    bool pinchOnPage(const Step& step) {
        const auto fingers = [](int apart) {
            return std::vector<web::CanvasPoint>{{centre - apart / 2, centre},
                                                 {centre + apart / 2, centre}};
        };
        constexpr int moves = 4;
        const int from = step.fingersFrom, to = step.fingersTo;
        bool done = page.touchStart(fingers(from)) && page.waitForFrames(2);
        for (int i = 1; i <= moves && done; ++i) {
            done = page.touchMove(fingers(from + (to - from) * i / moves)) && page.waitForFrames(1);
        }
        if (done && (step.turnDx != 0 || step.turnDy != 0)) {
            const web::CanvasPoint stays = fingers(to)[0];
            done = page.touchEnd(1) && page.waitForFrames(2) &&
                   page.touchMove({{stays.x + step.turnDx, stays.y + step.turnDy}}) &&
                   page.waitForFrames(2);
        }
        return done && page.touchEnd() && page.waitForFrames(framesAfterInput);
    }

    AssertionResult onDesktop(const Step& step) {
        e2e::WindowDriver& window = desktop.window();
        if (step.input == PageInput::Key || step.input == PageInput::Button) {
            for (int i = 0; i < step.times; ++i) {
                if (!window.keyTap(step.desktopKey) || !settleDesktop()) {
                    return AssertionFailure() << window.error() << "\n" << desktop.report();
                }
            }
            return AssertionSuccess();
        }
        if (!dragOnDesktop(step.button, step.dx, step.dy) ||
            ((step.turnDx != 0 || step.turnDy != 0) &&
             !dragOnDesktop(MouseButton::Left, step.turnDx, step.turnDy))) {
            return AssertionFailure() << "drag: " << window.error();
        }
        return AssertionSuccess();
    }

    bool dragOnDesktop(MouseButton button, int dx, int dy) {
        e2e::WindowDriver& window = desktop.window();
        return window.movePointer(centre, centre) && settleDesktop() &&
               window.buttonPress(button) && settleDesktop() &&
               window.movePointer(centre + dx, centre + dy) && settleDesktop() &&
               window.buttonRelease(button) && settleDesktop();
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

    // The cases run in both browsers; defined below.
    void expectDesktopStartUp();
    void expectDesktopScene(const std::vector<Step>& steps, const std::string& name);
    void expectDesktopDrawModes(const Step& d);
    void expectLevelControl();
    void expectShadingToggle();

    // Set by the derived fixtures' constructors: the browser, and the viewport to emulate
    // (none: the driver's 1100 x 1000 at scale 1).
    web::StartOptions startOptions;
    struct Viewport {
        int width = 0;
        int height = 0;
        double scale = 1.0;
        bool mobile = false;
        bool touch = false;
    } viewport;

    web::BrowserPage page;
    e2e::Harness desktop;
    bool desktopStarted = false;
};

class FirefoxPageTest : public WebPageTest {
protected:
    FirefoxPageTest() { startOptions.browser = web::Browser::Firefox; }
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

long resizeLines(const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Framebuffer resized: ", 0) == 0;
    });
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

void WebPageTest::expectDesktopStartUp() {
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
    EXPECT_EQ(page.evaluate("document.getElementById('status').textContent"), startStatus);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// The status line as the page shows it, as JSON text.
std::string statusText(web::BrowserPage& page) {
    return page.evaluate("document.getElementById('status').textContent");
}

void WebPageTest::expectLevelControl() {
    // Typed into the number: each keystroke a level, the overlay and the status follow.
    ASSERT_TRUE(page.focus("#level-number")) << page.report();
    for (const char* key : {"Control+a", "5", "7"}) {
        ASSERT_TRUE(page.key(key)) << page.report();
    }
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    RgbImage image = page.capture();
    ASSERT_FALSE(image.empty()) << page.report();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 57"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 64980"));
    EXPECT_EQ(statusText(page),
              "\"Level 57: 64980 triangles, 194940 vertices; drawn filled, flat shading.\"");
    EXPECT_EQ(page.evaluate("document.getElementById('level').value"), "\"57\"");

    // The slider, by its keys: one step, then to its end.
    ASSERT_TRUE(page.focus("#level")) << page.report();
    ASSERT_TRUE(page.key("ArrowRight")) << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    image = page.capture();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 58"));
    ASSERT_TRUE(page.key("End")) << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    image = page.capture();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 100"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 200000"));
    EXPECT_EQ(page.evaluate("document.getElementById('level-number').value"), "\"100\"");

    // SPACE goes on from there as on the desktop: past 10, back to 1; the controls follow.
    ASSERT_TRUE(onPage(keyTaps("Space", "space")));
    image = page.capture();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 1"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 20"));
    EXPECT_EQ(page.evaluate("[document.getElementById('level').value, "
                            "document.getElementById('level-number').value]"),
              "[\"1\",\"1\"]");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

void WebPageTest::expectShadingToggle() {
    const RgbImage flat = page.capture();
    ASSERT_FALSE(flat.empty()) << page.report();
    ASSERT_TRUE(onPage(buttonPresses("#shading", nullptr)));
    const RgbImage smooth = page.capture();
    ASSERT_FALSE(smooth.empty()) << page.report();
    // The same triangles; the shared vertices are the library's smooth build's.
    EXPECT_EQ(countLine(smooth), padded("Triangle Count: 180"));
    const icosphere::Icosphere welded(1.0f, 3, true);
    EXPECT_EQ(statusText(page), "\"Level 3: 180 triangles, " +
                                    std::to_string(welded.vertexCount()) +
                                    " vertices; drawn filled, smooth shading.\"");
    EXPECT_EQ(page.evaluate("document.getElementById('shading').getAttribute('aria-pressed')"),
              "\"true\"");
    // Where the light falls, the flat faces' steps of brightness give way to a gradient: a
    // good share of the disk changes. (The disk at distance 4 is about 130 pixels across.)
    const long changed = pixelsApart(flat, smooth, colourTolerance);
    EXPECT_GT(changed, 2000) << changed << " pixels changed";
    // And back: the flat picture again, exactly.
    ASSERT_TRUE(onPage(buttonPresses("#shading", nullptr)));
    EXPECT_EQ(scene::differingPixels(page.capture(), flat), 0);
    EXPECT_EQ(statusText(page), startStatus);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// The face the picture shows at the canvas's centre, by its colour on the template.
int centreFace(const RgbImage& image) {
    return scene::fitFace(image.at(image.width / 2, image.height / 2), scene::ambientFactor,
                          scene::fullDiffuseFactor)
        .face;
}

// Beside the canvas, the texture's net with the face at the centre of the picture outlined;
// turning the sphere moves the outline to the face that comes to the centre.
TEST_F(WebPageTest, NetBesideTheSphereMarksTheFaceAtTheCentre) {
    EXPECT_EQ(page.evaluate("(() => { const net = document.getElementById('net')"
                            ".getBoundingClientRect(); const box = canvas.getBoundingClientRect();"
                            " return net.width > 200 && net.left >= box.right &&"
                            " net.top < box.bottom; })()"),
              "true");
    const auto marked = [&] {
        return page.evaluate("Number(document.getElementById('net').dataset.face)");
    };
    RgbImage image = page.capture();
    ASSERT_FALSE(image.empty()) << page.report();
    const int first = centreFace(image);
    EXPECT_EQ(marked(), std::to_string(first));
    // 36 pixels right bring face 18 to the centre; then 36 left and 36 down face 0 (well inside
    // each face: not where two meet).
    for (const Step& turn : {drag(MouseButton::Left, 36, 0), drag(MouseButton::Left, -36, 36)}) {
        ASSERT_TRUE(onPage(turn));
        image = page.capture();
        ASSERT_FALSE(image.empty()) << page.report();
        EXPECT_EQ(marked(), std::to_string(centreFace(image)));
    }
    EXPECT_NE(marked(), std::to_string(first));
    // The outline is drawn on the net: white where the picture had none.
    EXPECT_EQ(page.evaluate("(() => { const data = document.getElementById('net')"
                            ".getContext('2d').getImageData(0, 0, 1024, 512).data; let white = 0;"
                            " for (let i = 0; i < data.length; i += 4) { if (data[i] === 255 &&"
                            " data[i + 1] === 255 && data[i + 2] === 255) { white += 1; } }"
                            " return white > 1000; })()"),
              "true");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

TEST_F(WebPageTest, LevelControlSetsAnyLevelAndTheOverlayFollows) {
    expectLevelControl();
}

TEST_F(FirefoxPageTest, LevelControlSetsAnyLevelAndTheOverlayFollows) {
    expectLevelControl();
}

TEST_F(WebPageTest, SmoothShadingChangesTheLightNotTheTriangles) {
    expectShadingToggle();
}

TEST_F(FirefoxPageTest, SmoothShadingChangesTheLightNotTheTriangles) {
    expectShadingToggle();
}

TEST_F(WebPageTest, LoadsWithoutErrorsAndPrintsTheDesktopStartUpLines) {
    expectDesktopStartUp();
}

TEST_F(FirefoxPageTest, LoadsWithoutErrorsAndPrintsTheDesktopStartUpLines) {
    expectDesktopStartUp();
}

void WebPageTest::expectDesktopScene(const std::vector<Step>& steps, const std::string& name) {
    ASSERT_TRUE(startDesktop());
    RgbImage web = page.capture();
    RgbImage desk = desktop.window().capture();
    ASSERT_FALSE(web.empty() || desk.empty()) << page.report();
    expectSameCentreFace(web, desk, "first frame");
    expectSameDisk(web, desk, "first frame");
    expectSamePicture(web, desk, "first frame");

    for (const Step& step : steps) {
        ASSERT_TRUE(both(step, web, desk));
    }
    expectSameCentreFace(web, desk, name);
    expectSameDisk(web, desk, name);
    expectSamePicture(web, desk, name);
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

// Every table of cases here names its cases in `name`.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The mouse and keys, as on the desktop.
const std::vector<SceneCase> desktopInputCases = {
    // Turns bring other faces to the centre: 36 px right brings face 18, 36 px down face 0.
    {"LeftDragRight", {drag(MouseButton::Left, 36, 0)}},
    {"LeftDragDown", {drag(MouseButton::Left, 0, 36)}},
    // 30 px up takes the camera from 4 to 10: a much smaller disk.
    {"RightDragUp", {drag(MouseButton::Right, 0, -30)}},
    // 5 px down brings it to 3: a larger one.
    {"RightDragDown", {drag(MouseButton::Right, 0, 5)}},
    {"Level10", {keyTaps("Space", "space", 7)}},
};

// The page's own inputs, each against the desktop input that does the same.
const std::vector<SceneCase> pageInputCases = {
    // One finger turns the sphere as far as the left button does.
    {"TouchDragRight", {touchDrag(36, 0)}},
    {"TouchDragDown", {touchDrag(0, 36)}},
    {"TouchDragDiagonal", {touchDrag(-25, 40)}},
    // Fingers spread to twice their distance halve the camera's, 4 to 2, as 10 px of right drag
    // down do: a larger disk. Brought to half, they double it, 4 to 8 (20 px up): a smaller one.
    {"PinchOutToTwice", {pinch(100, 200, 10)}},
    {"PinchInToHalf", {pinch(240, 120, -20)}},
    // A pinch to 5/4 (4 to 3.2, 4 px down), then a one-finger turn: the pinch left no drag.
    {"PinchThenTurn", {pinch(160, 200, 4), touchDrag(30, 0)}},
    // A pinch, then one finger lifted: the other turns the sphere from where it is, no jump.
    {"PinchThenOneFingerTurns", {pinchThenTurn(160, 200, 4, 0, 36)}},
    {"NextLevelButton", {buttonPresses("#next-level", "space", 7)}},
};

class WebSceneTest : public WebPageTest, public ::testing::WithParamInterface<SceneCase> {
protected:
    WebSceneTest() {
        if (usesTouch(GetParam().steps)) {
            viewport = {1100, 1000, 1.0, false, true};
        }
    }
};

TEST_P(WebSceneTest, ShowsTheDesktopSphere) {
    expectDesktopScene(GetParam().steps, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Web, WebSceneTest, ::testing::ValuesIn(desktopInputCases),
                         caseName<SceneCase>);
INSTANTIATE_TEST_SUITE_P(Page, WebSceneTest, ::testing::ValuesIn(pageInputCases),
                         caseName<SceneCase>);

class FirefoxSceneTest : public FirefoxPageTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(FirefoxSceneTest, ShowsTheDesktopSphere) {
    expectDesktopScene(GetParam().steps, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Firefox, FirefoxSceneTest, ::testing::ValuesIn(desktopInputCases),
                         caseName<SceneCase>);

// SPACE and D, pressed as keys or with the page's buttons.
struct PressCase {
    const char* name;
    Step press;
};

void PrintTo(const PressCase& pressCase, std::ostream* out) {
    *out << pressCase.name;
}

class WebPressTest : public WebPageTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(WebPressTest, OverlayShowsEachLevelAndTriangleCount) {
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

    Step space = GetParam().press;
    space.times = 7;
    ASSERT_TRUE(onPage(space));
    image = page.capture();
    ASSERT_FALSE(image.empty()) << page.report();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 10"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 2000"));

    space.times = 1;
    ASSERT_TRUE(onPage(space));
    image = page.capture();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 1"));
    EXPECT_EQ(countLine(image), padded("Triangle Count: 20"));
}

INSTANTIATE_TEST_SUITE_P(Space, WebPressTest,
                         ::testing::Values(PressCase{"Key", keyTaps("Space", "space")},
                                           PressCase{"Button",
                                                     buttonPresses("#next-level", "space")}),
                         caseName<PressCase>);

void WebPageTest::expectDesktopDrawModes(const Step& d) {
    ASSERT_TRUE(startDesktop());
    const RgbImage first = page.capture();
    ASSERT_FALSE(first.empty()) << page.report();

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

class WebDrawModeTest : public WebPageTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(WebDrawModeTest, DrawModesLookLikeTheDesktopAndComeBackToTheFirstImage) {
    expectDesktopDrawModes(GetParam().press);
}

INSTANTIATE_TEST_SUITE_P(D, WebDrawModeTest,
                         ::testing::Values(PressCase{"Key", keyTaps("d", "d")},
                                           PressCase{"Button",
                                                     buttonPresses("#drawing-mode", "d")}),
                         caseName<PressCase>);

TEST_F(FirefoxPageTest, DrawModesLookLikeTheDesktopAndComeBackToTheFirstImage) {
    expectDesktopDrawModes(keyTaps("d", "d"));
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
    EXPECT_EQ(resizeLines(lines), 1);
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
    // The buttons for the keys have nothing to act on; one starts the program again.
    EXPECT_EQ(page.evaluate("['next-level', 'drawing-mode', 'size-500x500', 'size-800x500', "
                            "'size-800x800', 'start-again'].map("
                            "(id) => document.getElementById(id).disabled || "
                            "document.getElementById(id).hidden)"),
              "[true,true,true,true,true,false]");
    // A disabled button does not look like the enabled one beside it.
    EXPECT_EQ(page.evaluate("(() => { const look = (id) => { const style = getComputedStyle("
                            "document.getElementById(id)); return [style.color, "
                            "style.backgroundColor, style.opacity].join(); }; "
                            "return look('next-level') !== look('start-again'); })()"),
              "true");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Every `factor`-th pixel of each row and column: a picture drawn `factor` times finer, seen at
// the window's size. The overlay's glyphs are magnified without filtering, so they come back
// exactly.
RgbImage everyNth(const RgbImage& image, int factor) {
    RgbImage seen = icosphere::makeImage(image.width / factor, image.height / factor, {0, 0, 0});
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            seen.set(x, y, image.at(x * factor, y * factor));
        }
    }
    return seen;
}

// The desktop window resized to `width` x `height`, at its next frames.
AssertionResult resizeDesktop(e2e::Harness& desktop, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (!desktop.window().resize(width, height, e2e::windowTimeout) ||
        !desktop.program().waitForLine("Framebuffer resized: " + size + " (Window: " + size + ")",
                                       e2e::lineTimeout) ||
        !desktop.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout)) {
        return AssertionFailure() << desktop.window().error() << "\n" << desktop.report();
    }
    return AssertionSuccess();
}

// The page at devicePixelRatio 2, as on a HiDPI screen.
class HiDpiPageTest : public WebPageTest {
protected:
    HiDpiPageTest() { viewport = {1100, 1000, 2.0, false, false}; }
};

TEST_F(HiDpiPageTest, DrawsEveryDevicePixelWithTheWindowInCssPixels) {
    // As GLFW reports a HiDPI desktop: the window in screen units, the framebuffer in pixels.
    ASSERT_TRUE(page.waitForProgramLine("GLFW window is created: 500x500 (Framebuffer: 1000x1000)"))
        << page.report();
    EXPECT_EQ(page.evaluate("[canvas.width, canvas.height, canvas.getBoundingClientRect().width, "
                            "canvas.getBoundingClientRect().height]"),
              "[1000,1000,500,500]");
    ASSERT_TRUE(startDesktop());
    RgbImage web = page.capture();
    ASSERT_EQ(web.width, 1000) << page.report();
    ASSERT_EQ(web.height, 1000);
    RgbImage desk = desktop.window().capture();
    expectSameDisk(everyNth(web, 2), desk, "first frame");
    EXPECT_EQ(overlayLine(everyNth(web, 2), 1), padded(hint));
    EXPECT_EQ(levelLine(everyNth(web, 2)), padded("Subdivision Level: 3"));

    // The cursor is in CSS pixels: 36 of them turn the sphere 36 degrees, as on the desktop.
    ASSERT_TRUE(both(drag(MouseButton::Left, 36, 0), web, desk));
    expectSameCentreFace(everyNth(web, 2), desk, "left drag");
    expectSameDisk(everyNth(web, 2), desk, "left drag");

    ASSERT_TRUE(page.click("#size-800x500")) << page.report();
    ASSERT_TRUE(page.waitForProgramLine("Framebuffer resized: 1600x1000 (Window: 800x500)"))
        << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    ASSERT_TRUE(resizeDesktop(desktop, 800, 500));
    web = page.capture();
    desk = desktop.window().capture();
    ASSERT_EQ(web.width, 1600) << page.report();
    ASSERT_EQ(web.height, 1000);
    expectSameDisk(everyNth(web, 2), desk, "800x500");
    EXPECT_EQ(levelLine(everyNth(web, 2)), padded("Subdivision Level: 3"));

    // The same window on a screen of ratio 1 (or zoomed out): new pixels, one resize line.
    ASSERT_TRUE(page.setViewport(1100, 1000, 1.0, false, false)) << page.report();
    ASSERT_TRUE(page.waitForProgramLine("Framebuffer resized: 800x500 (Window: 800x500)"))
        << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    web = page.capture();
    ASSERT_EQ(web.width, 800) << page.report();
    expectSamePicture(web, desk, "800x500 at ratio 1");
    const std::vector<std::string> lines = page.programLines();
    EXPECT_EQ(resizeLines(lines), 2);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// A phone: 390 CSS pixels wide, three device pixels to each.
class PhonePageTest : public WebPageTest {
protected:
    PhonePageTest() { viewport = {390, 844, 3.0, true, true}; }
};

TEST_F(PhonePageTest, CanvasFitsTheWidthAsAResizedWindowAndNothingScrollsSideways) {
    ASSERT_TRUE(page.waitForProgramLine("GLFW window is created: 500x500 (Framebuffer: 1500x1500)"))
        << page.report();
    // The page's width less its margins, as a square window.
    const int width =
        std::atoi(page.evaluate("document.getElementById('stage').clientWidth").c_str());
    ASSERT_GT(width, 300);
    ASSERT_LT(width, 390);
    const std::string size = std::to_string(width) + "x" + std::to_string(width);
    const std::string device = std::to_string(3 * width) + "x" + std::to_string(3 * width);
    ASSERT_TRUE(
        page.waitForProgramLine("Framebuffer resized: " + device + " (Window: " + size + ")"))
        << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();

    EXPECT_EQ(page.evaluate("document.documentElement.scrollWidth <= window.innerWidth"), "true");
    EXPECT_EQ(page.evaluate("(() => { const box = canvas.getBoundingClientRect();"
                            " return box.left >= 0 && box.right <= window.innerWidth; })()"),
              "true");
    // No text smaller than 12 CSS pixels, the least a phone shows readably.
    EXPECT_EQ(page.evaluate("Array.from(document.querySelectorAll('main *'))"
                            ".filter((e) => e.offsetParent && Array.from(e.childNodes).some("
                            "(n) => n.nodeType === 3 && n.textContent.trim()))"
                            ".filter((e) => parseFloat(getComputedStyle(e).fontSize) < 12)"
                            ".map((e) => e.tagName)"),
              "[]");

    // The sphere as round as in a desktop window of that size.
    ASSERT_TRUE(startDesktop());
    ASSERT_TRUE(resizeDesktop(desktop, width, width));
    const RgbImage web = page.capture();
    ASSERT_EQ(web.width, 3 * width) << page.report();
    const RgbImage seen = everyNth(web, 3);
    expectSameDisk(seen, desktop.window().capture(), "phone");
    EXPECT_EQ(levelLine(seen), padded("Subdivision Level: 3"));
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// On a phone the size buttons give sizes that fit the screen: each says the size it gives, and
// no two give the same.
TEST_F(PhonePageTest, SizeButtonsSayTheSizeTheyGive) {
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    const std::string shown = page.evaluate(
        "Array.from(document.querySelectorAll('#sizes button')).filter((b) => !b.hidden)"
        ".map((b) => { b.click(); const box = canvas.getBoundingClientRect();"
        " return [b.textContent.trim(), Math.round(box.width) + ' \u00d7 ' +"
        " Math.round(box.height)]; })");
    EXPECT_EQ(page.evaluate("Array.from(document.querySelectorAll('#sizes button'))"
                            ".filter((b) => !b.hidden).map((b) => { b.click();"
                            " const box = canvas.getBoundingClientRect();"
                            " return b.textContent.trim() === Math.round(box.width) + ' \u00d7 ' +"
                            " Math.round(box.height); })"
                            ".every((said) => said)"),
              "true")
        << shown;
    EXPECT_EQ(page.evaluate("(() => { const labels = Array.from(document.querySelectorAll("
                            "'#sizes button')).filter((b) => !b.hidden).map((b) => b.textContent);"
                            " return labels.length > 0 && new Set(labels).size === labels.length;"
                            " })()"),
              "true")
        << shown;
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Nothing on the page moves as the program starts and the texture's net comes: the room for
// each is kept from the first paint (the layout shifts chromium counts sum to 0).
TEST_F(PhonePageTest, NothingMovesAsThePageStarts) {
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    EXPECT_EQ(page.evaluate("new Promise((done) => { let sum = 0; new PerformanceObserver("
                            "(list) => { for (const shift of list.getEntries()) { if ("
                            "!shift.hadRecentInput) { sum += shift.value; } } }).observe("
                            "{ type: 'layout-shift', buffered: true });"
                            " setTimeout(() => done(sum), 500); })"),
              "0");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// A phone held sideways: the canvas fits the visible height as well as the width.
class LandscapePhonePageTest : public WebPageTest {
protected:
    LandscapePhonePageTest() { viewport = {844, 390, 3.0, true, true}; }
};

TEST_F(LandscapePhonePageTest, WholeCanvasFitsTheScreen) {
    ASSERT_TRUE(page.waitForProgramLine("GLFW window is created: 500x500 (Framebuffer: 1500x1500)"))
        << page.report();
    const std::string side = page.evaluate("window.innerHeight");
    const int height = std::atoi(side.c_str());
    ASSERT_GT(height, 200) << side;
    ASSERT_LT(height, 500) << side;
    ASSERT_TRUE(page.waitForProgramLine(
        "Framebuffer resized: " + std::to_string(3 * height) + "x" + std::to_string(3 * height) +
        " (Window: " + std::to_string(height) + "x" + std::to_string(height) + ")"))
        << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    EXPECT_EQ(page.evaluate("(() => { const box = canvas.getBoundingClientRect();"
                            " return [box.width === box.height, box.width <= window.innerWidth,"
                            " box.height <= window.innerHeight]; })()"),
              "[true,true,true]");
    EXPECT_EQ(page.evaluate("document.documentElement.scrollWidth <= window.innerWidth"), "true");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// The page with a touch screen, at the desktop's size.
class TouchPageTest : public WebPageTest {
protected:
    TouchPageTest() { viewport = {1100, 1000, 1.0, false, true}; }
};

// Fingers spread far apart bring the camera near the sphere, never inside it (where the
// picture would go black); the desktop's right drag is another matter.
TEST_F(TouchPageTest, PinchNeverTakesTheCameraInsideTheSphere) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(onPage(pinch(40, 400, 0)));
    }
    RgbImage image = page.capture();
    ASSERT_FALSE(image.empty()) << page.report();
    EXPECT_GT(litPixels(image), static_cast<long>(image.width) * image.height * 9 / 10);
    // Pinched in again, the sphere comes back whole: the camera did not move past its limit.
    ASSERT_TRUE(onPage(pinch(400, 40, 0)));
    image = page.capture();
    const scene::Chord across = scene::chordThrough(image, centre, centre, 1, 0);
    EXPECT_LT(across.backward + across.forward, canvasSize / 2.0);
    EXPECT_GT(across.backward + across.forward, 0.0);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Touches the browser will not let anyone cancel (a scroll already under way) are left alone:
// chromium logs "Ignored attempt to cancel" for each one the page tries to cancel. Each call of
// preventDefault on such a touch is counted.
TEST_F(TouchPageTest, UncancelableTouchesAreNotCancelled) {
    ASSERT_EQ(page.evaluate("(() => { window.uncancelableCancels = 0;"
                            " const cancel = TouchEvent.prototype.preventDefault;"
                            " TouchEvent.prototype.preventDefault = function () {"
                            " if (!this.cancelable) { window.uncancelableCancels += 1; }"
                            " return cancel.call(this); };"
                            " const box = canvas.getBoundingClientRect();"
                            " const touch = new Touch({ identifier: 7, target: canvas,"
                            " clientX: box.left + 100, clientY: box.top + 100 });"
                            " ['touchstart', 'touchmove', 'touchmove', 'touchend']"
                            ".forEach((type) => canvas.dispatchEvent(new TouchEvent(type, {"
                            " bubbles: true, cancelable: false, view: window,"
                            " touches: type === 'touchend' ? [] : [touch],"
                            " changedTouches: [touch] })));"
                            " return window.uncancelableCancels; })()"),
              "0")
        << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// At devicePixelRatio 3 a point is still one CSS pixel: every third device pixel of the
// capture shows as many points as the desktop's window (device-pixel points would show a
// ninth of them).
class TripleDpiPageTest : public WebPageTest {
protected:
    TripleDpiPageTest() { viewport = {1100, 1000, 3.0, false, false}; }
};

TEST_F(TripleDpiPageTest, PointsAreOneCssPixel) {
    ASSERT_TRUE(startDesktop());
    RgbImage web, desk;
    ASSERT_TRUE(both(keyTaps("d", "d", 2), web, desk));
    ASSERT_EQ(web.width, 3 * canvasSize) << page.report();
    const long seen = litPixels(everyNth(web, 3)), deskPoints = litPixels(desk);
    EXPECT_GT(seen, deskPoints * 9 / 10);
    EXPECT_LT(seen, deskPoints * 11 / 10);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// A viewport lower than the page, so that the page can scroll.
class ShortPageTest : public WebPageTest {
protected:
    ShortPageTest() { viewport = {1100, 600, 1.0, false, false}; }
};

TEST_F(ShortPageTest, TabMovesTheFocusAndSpaceActsOnTheProgramOnly) {
    ASSERT_EQ(page.evaluate("document.documentElement.scrollHeight > window.innerHeight"), "true");
    // From the page's start, Tab goes through the controls in page order, Shift-Tab back.
    std::vector<std::string> focused;
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(page.key("Tab")) << page.report();
        focused.push_back(
            page.evaluate("document.activeElement.id || document.activeElement.tagName"));
    }
    EXPECT_EQ(focused,
              (std::vector<std::string>{"\"next-level\"", "\"level\"", "\"level-number\"",
                                        "\"drawing-mode\"", "\"shading\"", "\"size-500x500\"",
                                        "\"size-800x500\"", "\"size-800x800\"", "\"SUMMARY\""}));
    ASSERT_TRUE(page.key("Shift+Tab")) << page.report();
    EXPECT_EQ(page.evaluate("document.activeElement.id"), "\"size-800x800\"");

    // SPACE with the focus on a button or on the console's summary: one level each, and nothing
    // else: no scrolling, no button press (which would step once more or change the drawing
    // mode), no console opened.
    const char* focusTargets[] = {"#next-level", "#drawing-mode", "summary"};
    for (const char* target : focusTargets) {
        ASSERT_TRUE(page.focus(target)) << page.report();
        const std::string scrolled = page.evaluate("window.scrollY");
        ASSERT_TRUE(onPage(keyTaps("Space", "space")));
        EXPECT_EQ(page.evaluate("window.scrollY"), scrolled) << target;
    }
    const RgbImage image = page.capture();
    EXPECT_EQ(levelLine(image), padded("Subdivision Level: 6"));
    EXPECT_EQ(overlayLine(image, 1), padded(hint)); // still filled
    EXPECT_EQ(page.evaluate("document.querySelector('details').open"), "false");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// The server's validators at work in a real browser: a reload asks for every file again and is
// answered "not modified" (or from the browser's cache) for each, the texture painted again.
TEST_F(WebPageTest, ReloadTransfersNoFileAgain) {
    const std::string responses = page.reload();
    ASSERT_FALSE(responses.empty()) << page.report();
    for (const char* file : {"index.html", "page.js", "index.js", "index.wasm"}) {
        EXPECT_NE(responses.find(std::string("\"") + file + " "), std::string::npos)
            << file << " was not asked for: " << responses;
    }
    for (const char* fetched : {" 200", " 206"}) {
        EXPECT_EQ(responses.find(std::string(fetched) + "\""), std::string::npos)
            << "a file came again whole: " << responses;
    }
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// The program's script and wasm are asked for by the page's head (preloaded), each once, not
// only once the WebGL warm-up has answered.
TEST_F(WebPageTest, ProgramFilesAreFetchedFromTheStartOnce) {
    EXPECT_EQ(page.evaluate("performance.getEntriesByType('resource')"
                            ".filter((entry) => /\\/index\\.(js|wasm)/.test(entry.name))"
                            ".map((entry) => entry.name.split('/').pop().split('?')[0] + ' ' +"
                            " entry.initiatorType)"),
              "[\"index.js link\",\"index.wasm link\"]");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// The texture is painted in a worker while the program starts, not in the program's start-up
// task on the main thread; every picture test checks that it is the desktop's texture.
TEST_F(WebPageTest, TextureIsPaintedInAWorker) {
    EXPECT_EQ(page.evaluate("textureFrom"), "\"worker\"");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

TEST_F(WebPageTest, AxeFindsNoViolationWhileRunningNorOnceEnded) {
    EXPECT_EQ(page.axeViolations(), "[]") << page.report();
    ASSERT_TRUE(page.key("Escape")) << page.report();
    ASSERT_TRUE(page.waitForProgramLine("Terminate program")) << page.report();
    EXPECT_EQ(page.axeViolations(), "[]") << page.report();
}

// "How it is built": its pictures are not part of the first view (no request for any until
// the visitor scrolls to them), then each comes, drawn from the library's own arrays: the
// counts in each drawing are the builds' counts here.
struct StepPicture {
    const char* file;
    const char* selector; // the drawing's elements to count
    std::uint32_t count;
};

TEST_F(WebPageTest, HowItIsBuiltPicturesComeOnlyWhenScrolledToAndShowTheRealGeometry) {
    const icosphere::Icosphere level1(1.0f, 1, false);
    const icosphere::Icosphere level3(1.0f, 3, false);
    const icosphere::Icosphere smooth2(1.0f, 2, true);
    const icosphere::Icosphere flat2(1.0f, 2, false);
    constexpr std::uint32_t gridLevel = 4;
    const std::vector<StepPicture> pictures = {
        {"how-icosahedron.svg", "polygon.face", level1.triangleCount()}, // 20
        {"how-icosahedron.svg", "circle", 12},                           // the corners
        {"how-grid.svg", "polygon.face", gridLevel * gridLevel},
        {"how-grid.svg", "circle", (gridLevel + 1) * (gridLevel + 2) / 2},
        {"how-pushed.svg", "polygon.face", gridLevel * gridLevel},
        {"how-pushed.svg", "polygon.flat", 1},
        {"how-net.svg", "polygon.net", level3.triangleCount()},
        {"how-net.svg", "polygon.outline", level1.triangleCount()},
        {"how-net.svg", "line.seam", 20},
    };
    const std::string requested = "performance.getEntriesByType('resource')"
                                  ".map((entry) => entry.name.split('/').pop().split('?')[0])"
                                  ".filter((name) => name.startsWith('how-'))";
    EXPECT_EQ(page.evaluate(requested), "[]");
    EXPECT_EQ(page.evaluate("document.querySelectorAll('.step img[src]').length"), "0");

    // The visitor scrolls down the section, each picture into view in turn.
    ASSERT_EQ(
        page.evaluate("(async () => { const images = [...document.querySelectorAll('.step img')];"
                      " for (let i = 0; i < 100; ++i) {"
                      "  const waiting = images.find((image) => !image.complete ||"
                      "                                        image.naturalWidth === 0);"
                      "  if (!waiting) return images.length;"
                      "  waiting.scrollIntoView();"
                      "  await new Promise((done) => setTimeout(done, 50)); }"
                      " return -1; })()"),
        "5")
        << page.report();
    // Each once; in the order they arrive, which a loaded machine may change.
    EXPECT_EQ(page.evaluate(requested + ".sort()"),
              "[\"how-grid.svg\",\"how-icosahedron.svg\",\"how-net.svg\",\"how-pushed.svg\","
              "\"how-shading.svg\"]");
    for (const StepPicture& picture : pictures) {
        const std::string count = page.evaluate(
            std::string("(async () => { const image = document.querySelector(") +
            "'.step img[data-src^=\"" + picture.file + "\"]');" +
            " const text = await (await fetch(image.currentSrc)).text();" +
            " const svg = new DOMParser().parseFromString(text, 'image/svg+xml');" +
            " return svg.querySelectorAll(\"" + picture.selector + "\").length; })()");
        EXPECT_EQ(count, std::to_string(picture.count)) << picture.file << " " << picture.selector;
    }
    // The shading drawing's counts are those of the flat and the smooth build.
    EXPECT_EQ(page.evaluate("(async () => { const image = document.querySelector("
                            "'.step img[data-src^=\"how-shading.svg\"]');"
                            " const svg = new DOMParser().parseFromString(await (await "
                            "fetch(image.currentSrc)).text(), 'image/svg+xml').documentElement;"
                            " return svg.dataset.flatVertices + ' ' + svg.dataset.smoothVertices;"
                            " })()"),
              "\"" + std::to_string(flat2.vertexCount()) + " " +
                  std::to_string(smooth2.vertexCount()) + "\"");
    EXPECT_EQ(page.axeViolations(), "[]") << page.report();
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Both of the page's workers end once they have served: the painter's when its texture is in,
// the warm-up's (and its WebGL context) after the program's first frames, whose start-up it would
// otherwise hold up; none is left running for the page's lifetime.
TEST(WebPageWorkersTest, EndOnceTheProgramRuns) {
    web::BrowserPage page;
    ASSERT_TRUE(page.start()) << page.report();
    ASSERT_TRUE(page.runBeforePage(
        "window.__workersEnded = 0; var end = Worker.prototype.terminate;"
        "Worker.prototype.terminate = function () { ++window.__workersEnded; end.call(this); };"))
        << page.report();
    ASSERT_TRUE(page.open()) << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    std::string ended;
    for (int look = 0; look < 200 && ended != "2"; ++look) {
        ASSERT_TRUE(page.waitForFrames(3)) << page.report();
        ended = page.evaluate("window.__workersEnded");
    }
    EXPECT_EQ(ended, "2") << page.report();
    EXPECT_EQ(page.evaluate("document.getElementById('status').textContent"), startStatus);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Browsers without what the WebGL warm-up uses (workers, OffscreenCanvas, or a worker from a
// blob: URL, which a content policy may refuse): the page starts the program all the same.
struct WarmUpCase {
    const char* name;
    const char* script; // run before the page's own scripts
};

class WebPageWithoutWarmUpTest : public ::testing::TestWithParam<WarmUpCase> {};

TEST_P(WebPageWithoutWarmUpTest, StartsTheProgramAllTheSame) {
    web::BrowserPage page;
    ASSERT_TRUE(page.start()) << page.report();
    ASSERT_TRUE(page.runBeforePage(GetParam().script)) << page.report();
    ASSERT_TRUE(page.open()) << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    EXPECT_TRUE(page.waitForProgramLine("GLFW window is created: 500x500 (Framebuffer: 500x500)"))
        << page.report();
    EXPECT_EQ(page.evaluate("document.getElementById('status').textContent"), startStatus);
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, WebPageWithoutWarmUpTest,
    ::testing::Values(
        WarmUpCase{"NoWorkers", "delete window.Worker;"},
        WarmUpCase{"NoOffscreenCanvas", "delete window.OffscreenCanvas;"},
        WarmUpCase{"WorkerRefused",
                   "window.Worker = function () { throw new Error('refused by policy'); };"},
        // A worker that never answers (a browser that starves it, a broken GPU process).
        WarmUpCase{"WorkerSilent",
                   "window.Worker = function () { this.postMessage = function () {}; "
                   "this.terminate = function () {}; };"}),
    caseName<WarmUpCase>);

// Until the program runs, its controls are disabled and look it: here the WebGL warm-up never
// answers, so the page waits for its time limit before the program starts.
TEST(WebPageBeforeTheStartTest, ControlsAreDisabledUntilTheProgramRuns) {
    web::BrowserPage page;
    ASSERT_TRUE(page.start()) << page.report();
    ASSERT_TRUE(page.runBeforePage("window.Worker = function () { this.postMessage = "
                                   "function () {}; this.terminate = function () {}; };"))
        << page.report();
    const std::string controls =
        "Array.from(document.querySelectorAll('#actions button:not([hidden]), #actions input, "
        "#sizes button:not([hidden])')).map((control) => control.disabled)";
    ASSERT_TRUE(page.load()) << page.report();
    EXPECT_EQ(page.evaluate(controls), "[true,true,true,true,true,true,true,true]");
    EXPECT_EQ(page.evaluate("getComputedStyle(document.getElementById('next-level')).cursor"),
              "\"not-allowed\"");
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();
    EXPECT_EQ(page.evaluate(controls), "[false,false,false,false,false,false,false,false]");
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

// Chromium with WebGL 2 turned off: the page says so and never starts the program.
TEST(WebPageWithoutWebGl2Test, SaysSoInPlaceOfTheCanvasAndNeverStartsTheProgram) {
    web::BrowserPage page;
    web::StartOptions options;
    options.webGl2 = false;
    ASSERT_TRUE(page.start(options)) << page.report();
    ASSERT_TRUE(page.load()) << page.report();
    // The check comes once the WebGL warm-up (warm-up.js) has answered.
    ASSERT_EQ(page.evaluate("new Promise((shown) => { const look = () => "
                            "document.getElementById('no-webgl2').hidden ? setTimeout(look, 20) "
                            ": shown(true); look(); })"),
              "true")
        << page.report();
    // Nothing is drawn where the canvas was: no box, not merely the attribute.
    EXPECT_EQ(page.evaluate("[getComputedStyle(canvas).display, "
                            "canvas.getBoundingClientRect().width, "
                            "canvas.getBoundingClientRect().height, "
                            "document.getElementById('no-webgl2').hidden]"),
              "[\"none\",0,0,false]");
    const std::string sentence = page.evaluate("document.getElementById('no-webgl2').textContent");
    EXPECT_NE(sentence.find("needs WebGL 2"), std::string::npos) << sentence;
    EXPECT_EQ(page.evaluate("document.getElementById('status').textContent").find("Running"),
              std::string::npos);
    // Only the page's own scripts ran: no program (its files may have come, preloaded).
    EXPECT_EQ(page.evaluate("Array.from(document.scripts)"
                            ".map((script) => script.src.split('/').pop().split('?')[0])"),
              "[\"warm-up.js\",\"page.js\"]");
    EXPECT_EQ(page.evaluate("typeof Module._main"), "\"undefined\"");
    EXPECT_EQ(page.frames(), 0);
    EXPECT_EQ(page.programLines(), std::vector<std::string>());
    EXPECT_EQ(page.axeViolations(), "[]") << page.report();
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

} // namespace
