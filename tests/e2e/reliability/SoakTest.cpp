// A long session of the real program: thousands of key presses, pointer motions and resizes.
// It must keep presenting frames that follow its state, report each resize once, hold its
// memory steady and still close normally.
#include "Checks.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using e2e::MouseButton;
using reliability::withoutFps;

// 20 rounds give 2,000 SPACE presses, 500 D presses, 20,000 pointer motions with a button held
// and 200 resizes. Each key batch moves the level (SPACE: by its count mod 10) or the drawing
// mode (D: by its count mod 3), never by a whole turn, so each one changes the picture.
// A round opens with a resize cycle and 100 presses that step through every level in each of
// the three modes. In the first round these end at level 3 in mode 2, the state the soak ends
// in: the memory measured there is the reference for the end, both taken in the same state and
// after the driver has set up what it needs for every level, mode and size.
struct KeyBatch {
    const char* key;
    int presses;
};
const KeyBatch openingBatches[] = {{"space", 27}, {"d", 5},      {"space", 27},
                                   {"d", 8},      {"space", 26}, {"d", 7}};
const KeyBatch betweenDrags[] = {{"space", 13}, {"d", 5}};
const KeyBatch closingBatch = {"space", 7};
constexpr int rounds = 20;
constexpr int motionsPerDrag = 500;
constexpr long rssGrowthMostKb = 2048;

// Ten window sizes per round, each unlike the one before, ending back at 500 x 500.
const std::vector<e2e::WindowSize> resizeCycle = {{480, 500}, {500, 480}, {520, 500}, {500, 520},
                                                  {400, 300}, {300, 400}, {640, 480}, {256, 256},
                                                  {501, 499}, {500, 500}};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start()) << harness.error();
        e2e::LaunchOptions options = reliability::runOptions(harness, "");
        // glibc otherwise raises its mmap threshold after the first large free, so the driver's
        // framebuffers, reallocated on every resize, come from the heap and stay resident in
        // it once freed: the figure would wander by a megabyte or two with no growth at all.
        // With a fixed threshold they go back to the system, and what stays is what is held.
        options.setEnvironment.push_back({"MALLOC_MMAP_THRESHOLD_", "131072"});
        ASSERT_TRUE(harness.launch(options)) << harness.error();
        ASSERT_TRUE(harness.waitForFirstFrame()) << harness.report();
        ASSERT_TRUE(harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << harness.report();
        shown = withoutFps(harness.window().capture());
        ASSERT_FALSE(shown.empty()) << harness.window().error();
    }

    // After an input that changes the state, new frames come and show the change.
    void expectPictureChanged(const std::string& after) {
        e2e::WindowDriver& window = harness.window();
        ASSERT_TRUE(window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << "no frames after " << after << ": " << window.error() << "\n"
            << harness.report();
        e2e::RgbImage now = withoutFps(window.capture());
        ASSERT_FALSE(now.empty()) << window.error();
        ASSERT_TRUE(now.rgb != shown.rgb) << "the picture did not change after " << after;
        shown = std::move(now);
    }

    void pressKeys(const KeyBatch& batch, const std::string& round) {
        ASSERT_TRUE(reliability::pressKey(harness.window(), batch.key, batch.presses))
            << harness.window().error();
        ASSERT_NO_FATAL_FAILURE(expectPictureChanged(std::to_string(batch.presses) +
                                                     " presses of " + batch.key + round));
    }

    // Resizes through the cycle, each answered by its console line before the next, then checks
    // that the picture at 500 x 500 is the one before the cycle.
    void resizeThroughCycle(const std::string& round) {
        e2e::WindowDriver& window = harness.window();
        for (const e2e::WindowSize& size : resizeCycle) {
            ASSERT_TRUE(window.resize(size.width, size.height, e2e::frameTimeout))
                << window.error();
            const std::string line = reliability::resizeLine(size.width, size.height);
            const auto index = harness.program().waitForLine(line, e2e::lineTimeout, nextLine);
            ASSERT_TRUE(index) << "no \"" << line << "\" in the resizes" << round << "\n"
                               << harness.report();
            nextLine = *index + 1;
            resizeLines.push_back(line);
        }
        ASSERT_TRUE(window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << "no frames after the resizes" << round << ": " << window.error();
        const e2e::RgbImage now = withoutFps(window.capture());
        ASSERT_TRUE(now.rgb == shown.rgb) << "the picture changed across the resizes" << round;
    }

    long residentKb() { return harness.program().residentKb(); }

    e2e::Harness harness;
    e2e::RgbImage shown;
    std::vector<std::string> resizeLines;
    size_t nextLine = 0;
};

TEST_F(SoakTest, ThousandsOfEventsMemorySteady) {
    e2e::WindowDriver& window = harness.window();
    const auto started = std::chrono::steady_clock::now();
    long referenceKb = -1;
    for (int round = 1; round <= rounds; ++round) {
        const std::string name = ", round " + std::to_string(round);
        ASSERT_NO_FATAL_FAILURE(resizeThroughCycle(name));
        for (const KeyBatch& batch : openingBatches) {
            ASSERT_NO_FATAL_FAILURE(pressKeys(batch, name));
        }
        if (round == 1) {
            referenceKb = residentKb();
        }

        // Turns the sphere by (8, 4) degrees.
        ASSERT_TRUE(
            reliability::dragWithMotions(window, MouseButton::Left, 200, 200, 8, 4, motionsPerDrag))
            << window.error();
        ASSERT_NO_FATAL_FAILURE(expectPictureChanged("a left drag" + name));
        for (const KeyBatch& batch : betweenDrags) {
            ASSERT_NO_FATAL_FAILURE(pressKeys(batch, name));
        }
        // Moves the camera back by 0.8 in odd rounds and forward again in even ones.
        const int distanceStep = round % 2 == 1 ? -4 : 4;
        ASSERT_TRUE(reliability::dragWithMotions(window, MouseButton::Right, 300, 250, 0,
                                                 distanceStep, motionsPerDrag))
            << window.error();
        ASSERT_NO_FATAL_FAILURE(expectPictureChanged("a right drag" + name));
        ASSERT_NO_FATAL_FAILURE(pressKeys(closingBatch, name));
    }
    const long afterKb = residentKb();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %.1f s; VmRSS %ld kB after the first 100 presses, %ld kB at the end\n",
                seconds, referenceKb, afterKb);
    ASSERT_GT(referenceKb, 0);
    // Only growth counts: the figure can also fall by about a megabyte, when the driver's heap
    // happened to hold more at the reference. Under AddressSanitizer freed blocks sit in
    // quarantine and the figure says nothing; its leak check at the exit stands in.
    if (!reliability::isAddressSanitized(harness.program().pid())) {
        EXPECT_LE(afterKb - referenceKb, rssGrowthMostKb)
            << "VmRSS went from " << referenceKb << " kB to " << afterKb << " kB";
    }

    ASSERT_TRUE(window.keyTap("Escape")) << window.error();
    EXPECT_TRUE(reliability::endedNormally(harness.waitForExit(), resizeLines));
}

} // namespace
