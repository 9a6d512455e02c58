// End-to-end harness: the built program run on a private Xvfb server, its console read as it
// arrives, its window watched, captured and driven like a user would.
//
//   e2e::Harness harness;
//   ASSERT_TRUE(harness.start()) << harness.error();
//   ASSERT_TRUE(harness.launch()) << harness.error();
//   ASSERT_TRUE(harness.waitForFirstFrame()) << harness.report();
//   harness.window().keyTap("Escape");
//   e2e::ExitResult exit = harness.waitForExit();
#pragma once

#include "Capture.h"
#include "ConsoleProcess.h"
#include "ProcessTools.h"
#include "WindowDriver.h"
#include "XvfbServer.h"

#include <memory>
#include <string>

namespace e2e {

// Bounded waits, generous because parallel tests share the machine's cores with llvmpipe (and,
// in the browser tests, with chromium): on two loaded cores an Xvfb took over 20 s to start.
inline constexpr Millis serverTimeout{60000};
inline constexpr Millis windowTimeout{60000};
// How long a program under a launcher (wine) may show nothing at all before it is started again.
inline constexpr Millis launcherStartTimeout{30000};
inline constexpr Millis lineTimeout{60000};
inline constexpr Millis frameTimeout{60000};
inline constexpr Millis exitTimeout{20000};
// Frames to wait after an input before its effect is surely on screen: the frame in flight,
// the one whose event poll took the input, and one spare for a merged damage report.
inline constexpr int framesAfterInput = 3;

// The program under test: $ICOSPHERE_PROGRAM when set, else the one this build made.
std::string programPath();
// The program runs under wine: a Windows build's .exe, with Windows's paths and wine's limits.
bool programUnderWine();
// What starts it: $ICOSPHERE_LAUNCHER when set, else scripts/wine-run.sh for a .exe; empty: the
// program is exec'd itself.
std::string programLauncher();
// A Linux path as a program under wine sees it: on drive Z:, which is the root, with backslashes.
std::string wineWindowsPath(const std::string& path);
// For a test that wants no texture within the program's reach: a Windows build also looks beside
// the program, where its build put the texture, so under wine `options` run a copy of the program
// made alone in `directory`. Elsewhere the build's program has no installed texture to find, and
// `options` stay as they are. False when the copy cannot be made.
bool withoutTextureBeside(LaunchOptions& options, const std::string& directory);
// A display name nothing listens on.
std::string unusedDisplayName();

class Harness {
public:
    Harness() = default;
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Starts the private X server and connects to it.
    bool start(Millis timeout = serverTimeout);
    const std::string& displayName() const { return server_.displayName(); }
    const std::string& error() const { return error_; }

    // The program's path as argv[0], no arguments, started in its own directory, through the
    // launcher if there is one.
    LaunchOptions defaultOptions() const;
    // DISPLAY names the private server unless `options` set or unset DISPLAY themselves.
    bool launch(const LaunchOptions& options);
    bool launch() { return launch(defaultOptions()); }

    // The program's window is viewable / has presented its first frame.
    bool waitForWindow(Millis timeout = windowTimeout);
    bool waitForFirstFrame(Millis timeout = frameTimeout);
    // Waits for the end; a hung program is killed at the deadline.
    ExitResult waitForExit(Millis timeout = exitTimeout);

    ConsoleProcess& program() { return *program_; }
    WindowDriver& window() { return window_; }

    // The last error and everything the program printed so far, for failure messages.
    std::string report() const;

private:
    bool fail(const std::string& message);

    XvfbServer server_;
    WindowDriver window_;
    std::unique_ptr<ConsoleProcess> program_ = std::make_unique<ConsoleProcess>();
    LaunchOptions launched_; // as last launched, for a start made again under a launcher
    bool startedAgain_ = false;
    std::string error_;
};

} // namespace e2e
