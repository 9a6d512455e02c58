// Runs that end or squeeze the window at awkward moments: closed in the middle of a drag, and a
// window one pixel high. Each must end as an ordinary run does, with no GL error on the way.
#include "Checks.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using e2e::MouseButton;
using reliability::withoutFps;

class FailurePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start()) << harness.error();
        ASSERT_TRUE(harness.launch(reliability::runOptions(harness, ""))) << harness.error();
        ASSERT_TRUE(harness.waitForFirstFrame()) << harness.report();
        ASSERT_NO_FATAL_FAILURE(waitForFrames());
    }

    void waitForFrames() {
        ASSERT_TRUE(harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << harness.window().error() << "\n"
            << harness.report();
    }

    e2e::Harness harness;
};

// A drag still in progress (button held, pointer moved) when the run is ended.
struct InterruptedDrag {
    const char* name;
    MouseButton button;
    std::function<bool(e2e::WindowDriver&)> end;
};

void PrintTo(const InterruptedDrag& drag, std::ostream* out) {
    *out << drag.name;
}

bool closeControl(e2e::WindowDriver& window) {
    return window.requestClose();
}

bool escapeKey(e2e::WindowDriver& window) {
    return window.keyTap("Escape");
}

class InterruptedDragTest : public FailurePathTest,
                            public ::testing::WithParamInterface<InterruptedDrag> {};

TEST_P(InterruptedDragTest, EndsLikeAnOrdinaryRun) {
    e2e::WindowDriver& window = harness.window();
    const e2e::RgbImage before = withoutFps(window.capture());
    ASSERT_TRUE(reliability::pressButtonAt(window, GetParam().button, 250, 250)) << window.error();
    for (int step = 1; step <= 10; ++step) {
        ASSERT_TRUE(window.movePointer(250 + step, 250 + step)) << window.error();
    }
    ASSERT_NO_FATAL_FAILURE(waitForFrames());
    ASSERT_TRUE(withoutFps(window.capture()).rgb != before.rgb) << "the drag had no effect";

    ASSERT_TRUE(GetParam().end(window)) << window.error();
    EXPECT_TRUE(reliability::endedNormally(harness.waitForExit()));
}

INSTANTIATE_TEST_SUITE_P(
    Program, InterruptedDragTest,
    ::testing::Values(
        InterruptedDrag{"CloseControlDuringLeftDrag", MouseButton::Left, closeControl},
        InterruptedDrag{"CloseControlDuringRightDrag", MouseButton::Right, closeControl},
        InterruptedDrag{"EscapeDuringLeftDrag", MouseButton::Left, escapeKey},
        InterruptedDrag{"EscapeDuringRightDrag", MouseButton::Right, escapeKey}),
    [](const auto& info) { return std::string(info.param.name); });

// At 500 x 1 the aspect ratio is 500; the projection must stay usable, so that back at
// 500 x 500 the picture is the one from before.
TEST_F(FailurePathTest, WindowOnePixelHighAndBackDrawsAsBefore) {
    e2e::WindowDriver& window = harness.window();
    const e2e::RgbImage before = withoutFps(window.capture());
    size_t nextLine = 0;
    for (const e2e::WindowSize& size : {e2e::WindowSize{500, 1}, e2e::WindowSize{500, 500}}) {
        ASSERT_TRUE(window.resize(size.width, size.height, e2e::frameTimeout)) << window.error();
        const std::string line = reliability::resizeLine(size.width, size.height);
        const auto index = harness.program().waitForLine(line, e2e::lineTimeout, nextLine);
        ASSERT_TRUE(index) << "no \"" << line << "\"\n" << harness.report();
        nextLine = *index + 1;
        ASSERT_NO_FATAL_FAILURE(waitForFrames());
    }
    EXPECT_TRUE(withoutFps(window.capture()).rgb == before.rgb)
        << "the picture differs from the one before the resizes";

    ASSERT_TRUE(window.keyTap("Escape")) << window.error();
    EXPECT_TRUE(
        reliability::endedNormally(harness.waitForExit(), {reliability::resizeLine(500, 1),
                                                           reliability::resizeLine(500, 500)}));
}

} // namespace
