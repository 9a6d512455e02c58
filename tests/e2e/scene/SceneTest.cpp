// The running program's scene, camera and keys, judged from its window like a user would: where
// the sphere's disk lies and how big it is, which texture face faces the viewer and how it is lit.
#include "Harness.h"
#include "KeyPressCounter.h"
#include "ScenePixels.h"

#include "TemplateColors.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

using e2e::MouseButton;
using e2e::RgbImage;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr int windowSize = 500;
constexpr int centre = windowSize / 2;
constexpr double cameraStartDistance = 4.0;
// A chord's ends are found to whole pixels, on diagonals to steps of sqrt(2).
constexpr double pixelTolerance = 1.5;

// Distance from the centre to the nearest facet plane: the flat-shaded sphere is a polyhedron
// inscribed in the unit sphere, holding the ball of this radius, so its outline on the screen
// lies between the outlines of the two balls.
double inscribedRadius(int level) {
    const icosphere::Icosphere mesh(1.0f, level, false);
    const auto& positions = mesh.positions();
    const auto& normals = mesh.normals();
    double nearest = 1.0;
    for (size_t i = 0; i < positions.size(); i += 9) { // the first vertex of each triangle
        const double distance = positions[i] * normals[i] + positions[i + 1] * normals[i + 1] +
                                positions[i + 2] * normals[i + 2];
        nearest = std::min(nearest, distance);
    }
    return nearest;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(harness.start()) << harness.error(); }
    void TearDown() override {
        if (HasFailure()) {
            saveCaptures();
        }
    }

    AssertionResult launch(const e2e::LaunchOptions& options) {
        if (!harness.launch(options) || !harness.waitForFirstFrame()) {
            return AssertionFailure() << harness.report();
        }
        return settle();
    }
    AssertionResult launch() { return launch(harness.defaultOptions()); }

    // Frames enough for the last input to be on screen.
    AssertionResult settle() {
        if (!harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout)) {
            return AssertionFailure() << harness.window().error() << "\n" << harness.report();
        }
        return AssertionSuccess();
    }

    AssertionResult tap(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            if (!harness.window().keyTap(key)) {
                return AssertionFailure() << harness.window().error();
            }
            // One rebuild per frame at most, so no press is merged with the next.
            const AssertionResult settled = settle();
            if (!settled) {
                return settled;
            }
        }
        return AssertionSuccess();
    }

    // The program anchors a drag where it finds the pointer when the press arrives, so each
    // step waits until the program has taken the previous one.
    AssertionResult drag(MouseButton button, int x, int y, int dx, int dy) {
        e2e::WindowDriver& window = harness.window();
        if (!window.movePointer(x, y) || !settle() || !window.buttonPress(button) || !settle() ||
            !window.movePointer(x + dx, y + dy) || !settle() || !window.buttonRelease(button)) {
            return AssertionFailure() << "drag: " << window.error();
        }
        return settle();
    }

    // A capture of what is on screen now, kept to be saved if the test fails.
    RgbImage capture(const std::string& name) {
        RgbImage image = harness.window().capture();
        EXPECT_FALSE(image.empty()) << "capture " << name << ": " << harness.window().error();
        captures.emplace_back(name, image);
        return image;
    }

    void quitWithEscape() {
        ASSERT_TRUE(harness.window().keyTap("Escape")) << harness.window().error();
        const e2e::ExitResult exit = harness.waitForExit();
        EXPECT_TRUE(exit.exited && exit.status == 0) << e2e::describeExit(exit) << "\n"
                                                     << e2e::formatConsole(exit);
        ASSERT_FALSE(exit.lines.empty());
        EXPECT_EQ(exit.lines.back(), "Terminate program") << e2e::formatConsole(exit);
    }

    void saveCaptures() {
        if (captures.empty()) {
            return;
        }
        std::string directory = std::filesystem::temp_directory_path() / "e2e-scene-XXXXXX";
        if (!mkdtemp(directory.data())) {
            return;
        }
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (const auto& [name, image] : captures) {
            std::string file = test + "-" + name + ".ppm";
            std::replace(file.begin(), file.end(), '/', '_');
            e2e::savePpm(image, directory + "/" + file);
        }
        std::cout << "Captures saved in " << directory << std::endl;
    }

    e2e::Harness harness;
    std::vector<std::pair<std::string, RgbImage>> captures;
};

// A point of the window and the template face it must show there.
struct FaceSample {
    const char* where;
    int x;
    int y;
    int face;
};

// Most of a 9 x 9 box around the sample is the face's colour, lit; the rest may be a facet edge
// or ink of the face's number or outline. The samples lie within 130 px of the centre, where
// facets face the light within about 60 degrees: a diffuse factor of at least 0.4. Bounding it
// tells apart colours that differ mostly in brightness, such as face 2's orange and face 19's
// brown.
void expectFaces(const RgbImage& image, const std::vector<FaceSample>& samples) {
    constexpr int box = 9;
    constexpr double minDiffuse = 0.4;
    for (const FaceSample& sample : samples) {
        const double share = scene::faceShare(image, sample.x, sample.y, box, sample.face,
                                              minDiffuse, scene::fullDiffuseFactor);
        const scene::FaceFit fit =
            scene::fitFace(image.at(sample.x, sample.y), minDiffuse, scene::fullDiffuseFactor);
        EXPECT_GE(share, 0.8) << sample.where << ": expected face " << sample.face << "; the pixel "
                              << e2e::describe(image.at(sample.x, sample.y)) << " fits "
                              << scene::describe(fit);
    }
}

TEST_F(SceneTest, FirstFrameFacesFaceOneFullyLitWithItsNeighboursAround) {
    ASSERT_TRUE(launch());
    const RgbImage first = capture("first");
    ASSERT_FALSE(first.empty());

    // The view axis meets the model at (0, -1, 0), inside base face 1; face 1 points its lower
    // corner (icosahedron vertex 6) down the screen, its neighbours lie across its three edges.
    expectFaces(first, {{"centre", centre, centre, 1},
                        {"above face 1's upper edge", 250, 130, 0},
                        {"right of face 1's right edge", 335, 235, 2},
                        {"left of face 1's left edge", 165, 235, 18}});

    // The facet at the centre faces the light and the viewer within a few degrees: nearly the
    // full diffuse factor and highlight.
    const scene::FaceFit fit =
        scene::fitFace(first.at(centre, centre), scene::ambientFactor, scene::fullDiffuseFactor);
    EXPECT_GE(fit.diffuse, 0.6) << scene::describe(fit);
    EXPECT_GE(fit.highlight, 0.75 * scene::maxHighlight) << scene::describe(fit);
    EXPECT_LE(fit.error, 2.0) << scene::describe(fit);
    quitWithEscape();
}

// A 36 px left drag and the face it brings to the centre.
struct TurnCase {
    const char* name;
    int dx;
    int dy;
    int faceBroughtToCentre;
};

void PrintTo(const TurnCase& turnCase, std::ostream* out) {
    *out << turnCase.name;
}

class TurnTest : public SceneTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, LeftDragTurnsTheSphereWithTheCursor) {
    const TurnCase& c = GetParam();
    ASSERT_TRUE(launch());
    const RgbImage before = capture("before");
    ASSERT_TRUE(drag(MouseButton::Left, centre, centre, c.dx, c.dy));
    const RgbImage after = capture("after");
    ASSERT_FALSE(before.empty() || after.empty());

    // One pixel turns the sphere one degree. The surface point 36 degrees from the view axis,
    // against the drag, comes to the centre, and face 1's point at the centre goes as far
    // along the drag: 127 px on the screen, 36 degrees off the axis.
    constexpr int offAxis = 127;
    const int unitX = c.dx / 36;
    const int unitY = c.dy / 36;
    expectFaces(before, {{"before, against the drag", centre - offAxis * unitX,
                          centre - offAxis * unitY, c.faceBroughtToCentre}});
    expectFaces(after,
                {{"after, centre", centre, centre, c.faceBroughtToCentre},
                 {"after, along the drag", centre + offAxis * unitX, centre + offAxis * unitY, 1}});
    quitWithEscape();
}

INSTANTIATE_TEST_SUITE_P(
    Scene, TurnTest,
    // Right: the point 36 degrees left of face 1's centre lies in face 18. Down: the point 36
    // degrees above it lies in face 0, just past face 1's upper edge (at 31.7 degrees).
    ::testing::Values(TurnCase{"Right", 36, 0, 18}, TurnCase{"Down", 0, 36, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Ways to put the camera and window somewhere, then the disk expected there.
struct DiskCase {
    const char* name;
    int spaceTaps;   // from the start level 3
    int rightDragUp; // pixels; each takes the camera 0.2 farther away
    int windowWidth;
    int level;
    double distance;
};

void PrintTo(const DiskCase& diskCase, std::ostream* out) {
    *out << diskCase.name;
}

bool isResizeLine(const std::string& line) {
    return line.rfind("Framebuffer resized: ", 0) == 0;
}

class DiskTest : public SceneTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskTest, SphereIsARoundDiskCentredInTheWindow) {
    const DiskCase& c = GetParam();
    ASSERT_TRUE(launch());
    ASSERT_TRUE(tap("space", c.spaceTaps));
    if (c.rightDragUp != 0) {
        ASSERT_TRUE(drag(MouseButton::Right, centre, centre, 0, -c.rightDragUp));
    }
    if (c.windowWidth != windowSize) {
        ASSERT_TRUE(harness.window().resize(c.windowWidth, windowSize, e2e::windowTimeout))
            << harness.window().error();
        const std::string line = "Framebuffer resized: " + std::to_string(c.windowWidth) + "x" +
                                 std::to_string(windowSize) +
                                 " (Window: " + std::to_string(c.windowWidth) + "x" +
                                 std::to_string(windowSize) + ")";
        ASSERT_TRUE(harness.program().waitForLine(isResizeLine, e2e::lineTimeout))
            << harness.report();
        ASSERT_TRUE(settle());
        // One resize, one line.
        std::vector<std::string> resizeLines;
        for (const std::string& printed : harness.program().lines()) {
            if (isResizeLine(printed)) {
                resizeLines.push_back(printed);
            }
        }
        EXPECT_EQ(resizeLines, std::vector<std::string>{line});
    }
    const RgbImage image = capture(c.name);
    ASSERT_EQ(image.width, c.windowWidth);

    const double smallest = scene::diskDiameter(inscribedRadius(c.level), c.distance, windowSize);
    const double largest = scene::diskDiameter(1.0, c.distance, windowSize);
    struct Direction {
        const char* name;
        int stepX;
        int stepY;
    };
    const Direction directions[] = {
        {"horizontal", 1, 0}, {"vertical", 0, 1}, {"diagonal", 1, 1}, {"antidiagonal", 1, -1}};
    for (const Direction& d : directions) {
        const scene::Chord chord =
            scene::chordThrough(image, c.windowWidth / 2, windowSize / 2, d.stepX, d.stepY);
        for (const double halfChord : {chord.backward, chord.forward}) {
            EXPECT_GE(halfChord, smallest / 2 - pixelTolerance) << d.name;
            EXPECT_LE(halfChord, largest / 2 + pixelTolerance) << d.name;
        }
    }
    quitWithEscape();
}

INSTANTIATE_TEST_SUITE_P(
    Scene, DiskTest,
    ::testing::Values(DiskCase{"StartLevel3", 0, 0, windowSize, 3, cameraStartDistance},
                      DiskCase{"Level3CameraAt10", 0, 30, windowSize, 3, 10.0},
                      DiskCase{"Level10", 7, 0, windowSize, 10, cameraStartDistance},
                      DiskCase{"Level10Window1000x500", 7, 0, 1000, 10, cameraStartDistance}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, RightDragDownFillsTheWindow) {
    ASSERT_TRUE(launch());
    // 10 px down: distance 4 - 10 x 0.2 = 2, where even the inscribed ball's outline reaches
    // past the window's corners.
    ASSERT_TRUE(drag(MouseButton::Right, centre, centre, 0, 10));
    ASSERT_GT(scene::diskDiameter(inscribedRadius(3), 2.0, windowSize) / 2, centre * 1.4143);
    const RgbImage image = capture("near");
    ASSERT_FALSE(image.empty());
    long unlit = 0;
    for (int y = scene::sceneTop; y < scene::sceneBottom; ++y) {
        for (int x = 0; x < image.width; ++x) {
            unlit += scene::isLit(image.at(x, y)) ? 0 : 1;
        }
    }
    EXPECT_EQ(unlit, 0);
    quitWithEscape();
}

// Pixels of the scene rows inside the window's central circle of `radius`.
template <typename Visit> void forEachCentralPixel(const RgbImage& image, int radius, Visit visit) {
    for (int y = centre - radius; y < centre + radius; ++y) {
        for (int x = centre - radius; x < centre + radius; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            if (dx * dx + dy * dy < radius * radius) {
                visit(image.at(x, y));
            }
        }
    }
}

// Whether `pixel` is exactly face `face`'s colour under ambient light alone, as a facet turned
// away from the light shows it (up to rounding).
bool isAmbientOnly(e2e::Rgb pixel, int face) {
    const ::Rgb colour = faceColors[face];
    const auto near = [](uint8_t observed, uint8_t texture) {
        return std::abs(observed - scene::ambientFactor * texture) <= 1.0;
    };
    return near(pixel.r, colour.r) && near(pixel.g, colour.g) && near(pixel.b, colour.b);
}

TEST_F(SceneTest, DrawModeCyclesThroughEdgesAndPointsBackToTheFilledImage) {
    ASSERT_TRUE(launch());
    const RgbImage filled = capture("filled");
    ASSERT_TRUE(tap("d"));
    const RgbImage edges = capture("edges");
    ASSERT_TRUE(tap("d"));
    const RgbImage points = capture("points");
    ASSERT_TRUE(tap("d"));
    const RgbImage again = capture("filled-again");
    ASSERT_FALSE(filled.empty() || edges.empty() || points.empty() || again.empty());

    // Inside a circle well within the disk: filled, every pixel is lit; as edges, a small
    // part; and the face behind the centre, face 10 (around model point (0, 1, 0)), shows
    // through in its unlit ambient colour, as nothing hides or culls the far side.
    constexpr int inner = 150;
    long area = 0, filledLit = 0, edgesLit = 0, farSide = 0;
    forEachCentralPixel(filled, inner, [&](e2e::Rgb pixel) {
        ++area;
        filledLit += scene::isLit(pixel) ? 1 : 0;
    });
    forEachCentralPixel(edges, inner, [&](e2e::Rgb pixel) {
        edgesLit += scene::isLit(pixel) ? 1 : 0;
        farSide += isAmbientOnly(pixel, 10) ? 1 : 0;
    });
    EXPECT_EQ(filledLit, area);
    EXPECT_GT(edgesLit, area / 50) << "of " << area;
    EXPECT_LT(edgesLit, area / 4) << "of " << area;
    EXPECT_GE(farSide, 50);

    // As points: one pixel for each of the 10 x 3^2 + 2 = 92 distinct vertices of level 3,
    // front and back; a few may fall on the same pixel.
    long pointPixels = 0;
    for (int y = scene::sceneTop; y < scene::sceneBottom; ++y) {
        for (int x = 0; x < points.width; ++x) {
            pointPixels += scene::isLit(points.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GE(pointPixels, 88);
    EXPECT_LE(pointPixels, 92);

    EXPECT_EQ(scene::differingPixels(again, filled), 0);
    quitWithEscape();
}

TEST_F(SceneTest, SpaceStepsOncePerPress) {
    ASSERT_TRUE(launch());
    const RgbImage level3 = capture("level3");
    ASSERT_TRUE(tap("space"));
    const RgbImage level4 = capture("level4");
    ASSERT_TRUE(tap("space", 9));
    const RgbImage backAt3 = capture("level3-again");
    ASSERT_FALSE(level3.empty() || level4.empty() || backAt3.empty());
    EXPECT_GT(scene::differingPixels(level4, level3), 1000);
    EXPECT_EQ(scene::differingPixels(backAt3, level3), 0);

    // Held for a second with auto-repeat on, SPACE reaches the window many times, yet the
    // program steps once: the image is the one a single tap gave.
    scene::KeyPressCounter presses;
    ASSERT_TRUE(presses.open(harness.displayName(), harness.window().windowId()))
        << presses.error();
    e2e::WindowDriver& window = harness.window();
    ASSERT_TRUE(window.setAutoRepeat(true) &&
                window.setAutoRepeatRate(e2e::Millis(250), e2e::Millis(30)))
        << window.error();
    ASSERT_TRUE(window.keyPress("space")) << window.error();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(window.keyRelease("space")) << window.error();
    ASSERT_TRUE(settle());
    const RgbImage held = capture("held");
    ASSERT_FALSE(held.empty());
    EXPECT_GE(presses.takePresses("space"), 5);
    EXPECT_EQ(scene::differingPixels(held, level4), 0);
    quitWithEscape();
}

// An empty directory of its own, removed with what the test put there at its end.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = std::filesystem::temp_directory_path() / "e2e-scene-XXXXXX";
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~ScratchDirectory() {
        if (!path_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(path_, error);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST_F(SceneTest, NoImageLeavesGreyHighlight) {
    // The program reads the image from its working directory: started in an empty one.
    const ScratchDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    e2e::LaunchOptions options = harness.defaultOptions();
    options.workingDirectory = directory.path();
    ASSERT_TRUE(e2e::withoutTextureBeside(options, directory.path()));
    ASSERT_TRUE(launch(options));
    const RgbImage image = capture("no-image");
    ASSERT_FALSE(image.empty());

    // The usual start-up report and nothing more: statistics, window and version lines.
    constexpr size_t startupLines = 12;
    EXPECT_EQ(harness.program().lines().size(), startupLines) << harness.report();

    // The texture samples black, so only the highlight is left: grey, at most 0.4 x 255.
    constexpr int brightest = static_cast<int>(scene::maxHighlight) + 1;
    long coloured = 0, tooBright = 0;
    for (int y = scene::sceneTop; y < scene::sceneBottom; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const e2e::Rgb pixel = image.at(x, y);
            coloured += pixel.r != pixel.g || pixel.g != pixel.b ? 1 : 0;
            tooBright += std::max({pixel.r, pixel.g, pixel.b}) > brightest ? 1 : 0;
        }
    }
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(tooBright, 0);
    // The facet at the centre faces the viewer, so its highlight is near the full 0.4.
    EXPECT_GE(image.at(centre, centre).r, 0.75 * scene::maxHighlight)
        << e2e::describe(image.at(centre, centre));
    quitWithEscape();
}

} // namespace
