/*
 * Checks a frame counter that turns counted frames and elapsed seconds into a figure such as 60.0
 * FPS. The parameterised test feeds a fresh counter frames whose timer reads half a second, then
 * one deciding frame, and looks at the return value, the text and the count left over. A separate
 * test takes one counter through two refreshes to show that counting restarts in between.
 */
#include "Overlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FpsCase {
    const char* name;
    int frames;       // frames counted, the last one finding `elapsed`
    double elapsed;   // seconds on the timer at the last frame
    const char* text; // the figure shown afterwards
    bool refreshed;
};

class FpsCounterTest : public ::testing::TestWithParam<FpsCase> {};

TEST_P(FpsCounterTest, CountsFramesAndRoundsToOneDecimal) {
    const FpsCase& c = GetParam();
    FpsCounter counter;
    // Makes c.frames - 1 calls, so the deciding call below is frame number c.frames; for
    // OneSlowFrame the body never runs.
    for (int i = 1; i < c.frames; ++i) {
        ASSERT_FALSE(counter.countFrame(0.5));
    }
    EXPECT_EQ(counter.countFrame(c.elapsed), c.refreshed);
    EXPECT_EQ(std::string(counter.text), c.text);
    EXPECT_EQ(counter.frameCount, c.refreshed ? 0 : c.frames);
}

// The figure is frames divided by elapsed: 60 / 1.002 = 59.88 shows as 59.9, and 1 / 3.0 as 0.3.
INSTANTIATE_TEST_SUITE_P(Figures, FpsCounterTest,
                         ::testing::Values(FpsCase{"Before a second", 30, 0.999, "0.0 FPS", false},
                                           FpsCase{"ExactlyOneSecond", 60, 1.0, "60.0 FPS", true},
                                           FpsCase{"SixtyIn1002ms", 60, 1.002, "59.9 FPS", true},
                                           FpsCase{"AfterAStall", 120, 2.0, "60.0 FPS", true},
                                           FpsCase{"OneSlowFrame", 1, 3.0, "0.3 FPS", true}),
                         [](const ::testing::TestParamInfo<FpsCase>& info) {
                             // GoogleTest names may hold only letters, digits and underscores, so
                             // "Before a second" becomes Before_a_second.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(FpsCounter, CountsAgainFromZeroAfterARefresh) {
    FpsCounter counter;
    counter.countFrame(1.0);
    for (int i = 0; i < 9; ++i) {
        counter.countFrame(0.1);
    }
    // Nine frames since the refresh plus this one give 10; had the first frame stayed counted, the
    // text would be 11.0 FPS.
    EXPECT_TRUE(counter.countFrame(1.0));
    EXPECT_EQ(std::string(counter.text), "10.0 FPS");
}

} // namespace
