/*
 * Runs one program under test against a private X server and turns each failed step into a false
 * return with a message kept for the test. The order is start, launch, then the waits: launch
 * needs the display name the server has, and the window search needs the launched program's pid.
 * Environment variables choose the program and its launcher, with the build's values as fallback.
 * Launch keeps the options it used, so that the wait for a window can repeat a start that showed
 * nothing.
 */
#include "Harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef ICOSPHERE_PROGRAM
#define ICOSPHERE_PROGRAM ""
#endif
#ifndef ICOSPHERE_WINE_LAUNCHER
#define ICOSPHERE_WINE_LAUNCHER ""
#endif

namespace e2e {

namespace {

// Counts a removal as a mention too: settings are applied after removals, so a default added
// regardless would bring back a variable the test took away.
bool mentions(const LaunchOptions& options, const std::string& name) {
    const auto& unset = options.unsetEnvironment;
    const auto& set = options.setEnvironment;
    return std::find(unset.begin(), unset.end(), name) != unset.end() ||
           std::any_of(set.begin(), set.end(),
                       [&name](const auto& entry) { return entry.first == name; });
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

std::string programPath() {
    const char* overridden = std::getenv("ICOSPHERE_PROGRAM");
    // A variable that is set but empty counts as unset.
    return overridden && *overridden ? overridden : ICOSPHERE_PROGRAM;
}

bool programUnderWine() {
    const std::string program = programPath();
    // The size test comes first because size() - 4 would wrap around for a shorter path. The
    // suffix is matched case-sensitively.
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

std::string programLauncher() {
    const char* launcher = std::getenv("ICOSPHERE_LAUNCHER");
    if (launcher && *launcher) {
        return launcher;
    }
    return programUnderWine() ? ICOSPHERE_WINE_LAUNCHER : "";
}

// Expects an absolute path: "/tmp/a" becomes "Z:\tmp\a".
std::string wineWindowsPath(const std::string& path) {
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

bool withoutTextureBeside(LaunchOptions& options, const std::string& directory) {
    if (!programUnderWine()) {
        return true;
    }
    const std::string copy = directory + "/icosphere.exe";
    std::error_code error;
    // Without copy options, an existing target is an error, so each call needs a directory that
    // doesn't yet hold the copy.
    std::filesystem::copy_file(options.program, copy, error);
    options.program = copy;
    return !error;
}

// Tries 999 down to 901. Nothing is reserved, so the name is only as unused as it was at the
// check.
std::string unusedDisplayName() {
    // High numbers that neither a lock file nor a socket claims; -displayfd counts up from 0.
    for (int number = 999; number > 900; --number) {
        const std::string n = std::to_string(number);
        if (!pathExists("/tmp/.X" + n + "-lock") && !pathExists("/tmp/.X11-unix/X" + n)) {
            return ":" + n;
        }
    }
    return ":999";
}

// Returns false so that callers can record the message and fail in one expression, as in "step()
// || fail(text)".
bool Harness::fail(const std::string& message) {
    error_ = message;
    return false;
}

bool Harness::start(Millis timeout) {
    if (!server_.start(timeout)) {
        return fail("X server: " + server_.error());
    }
    if (!window_.open(server_.displayName())) {
        return fail("X client: " + window_.error() + "\n" + server_.serverLog());
    }
    return true;
}

LaunchOptions Harness::defaultOptions() const {
    LaunchOptions options;
    options.program = programPath();
    options.launcher = programLauncher();
    return options;
}

bool Harness::launch(const LaunchOptions& options) {
    if (options.program.empty()) {
        return fail("no program to launch (set ICOSPHERE_PROGRAM)");
    }
    LaunchOptions withDisplay = options;
    if (!mentions(options, "DISPLAY")) {
        withDisplay.setEnvironment.insert(withDisplay.setEnvironment.begin(),
                                          {"DISPLAY", server_.displayName()});
    }
    // Stored with DISPLAY already settled, so a repeated start gets the same environment.
    launched_ = withDisplay;
    return program_->start(withDisplay) || fail(program_->error());
}

// Under wine a program now and then never gets going: no window and not one line after a
// minute, where it takes seconds (seen once in about a thousand starts, with the machine
// fully loaded). That start is made again, once, and said on standard error; a program that
// wrote anything or ended is judged as it is.
bool Harness::waitForWindow(Millis timeout) {
    if (window_.hasWindow()) {
        return true;
    }
    if (!launched_.launcher.empty() && !startedAgain_) {
        // The first wait is capped at launcherStartTimeout; after a restart the full timeout
        // applies afresh, so one call can outlast its timeout.
        if (window_.findWindowOfProcess(program_->pid(), std::min(timeout, launcherStartTimeout))) {
            return true;
        }
        if (!program_->running() || !program_->lines().empty() || !program_->errorLines().empty()) {
            return fail(window_.error());
        }
        std::fprintf(stderr,
                     "harness: nothing from the program under %s in %lld s; starting it again\n",
                     launched_.launcher.c_str(),
                     static_cast<long long>(launcherStartTimeout.count() / 1000));
        program_->kill();
        // A ConsoleProcess launches only once, hence a new object. References taken from program()
        // earlier dangle from here on.
        program_ = std::make_unique<ConsoleProcess>();
        startedAgain_ = true;
        if (!program_->start(launched_)) {
            return fail(program_->error());
        }
    }
    return window_.findWindowOfProcess(program_->pid(), timeout) || fail(window_.error());
}

bool Harness::waitForFirstFrame(Millis timeout) {
    return (waitForWindow(timeout) && window_.waitForFirstFrame(timeout)) || fail(window_.error());
}

ExitResult Harness::waitForExit(Millis timeout) {
    return program_->waitForExit(timeout);
}

std::string Harness::report() const {
    std::string text;
    if (!error_.empty()) {
        text += error_ + "\n";
    }
    return text + formatConsole(program_->lines(), program_->errorLines());
}

} // namespace e2e
