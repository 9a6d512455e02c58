// What every reliability run must show: the ordinary console report, no GL error reported by
// the driver, and captures compared without the frames-per-second figure.
#pragma once

#include "Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reliability {

// Launch options for a run: the program in `workingDirectory` (empty: its own directory), with
// Mesa asked to print every GL error the program raises on standard error.
e2e::LaunchOptions runOptions(const e2e::Harness& harness, const std::string& workingDirectory);

// The statistics block, the window and version lines, `resizeLines`, "Terminate program" and
// nothing else on standard output; status 0; no GL error on standard error.
::testing::AssertionResult endedNormally(const e2e::ExitResult& exit,
                                         const std::vector<std::string>& resizeLines = {});

// "Framebuffer resized: WxH (Window: WxH)" for a window without display scaling.
std::string resizeLine(int width, int height);

// The capture with the frames-per-second figure (top right) blacked out, since it changes on
// its own about once a second.
e2e::RgbImage withoutFps(e2e::RgbImage image);

} // namespace reliability
