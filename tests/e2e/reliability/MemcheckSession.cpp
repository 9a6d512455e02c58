// Runs the real program under valgrind memcheck through one scripted session: start, SPACE
// twelve times, D three times, a left and a right drag, a resize, ESC. Fails on any memcheck
// error (invalid read or write, use of an uninitialised value, a definite leak) that the
// suppressions, which cover only the GL driver and the X libraries, do not account for.
//
//   memcheck_session SUPPRESSIONS [valgrind options...]
//
// Further options go to valgrind, e.g. --gen-suppressions=all when the driver changes.
#include "Harness.h"
#include "Session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using e2e::Millis;

// Everything runs some fifty times slower under memcheck, the shader compiles most of all.
constexpr Millis startTimeout{600000};
constexpr Millis stepTimeout{300000};
constexpr Millis exitTimeout{600000};
constexpr int valgrindErrorStatus = 99;

int fail(const std::string& message, e2e::Harness& harness) {
    std::printf("memcheck session: %s\n%s", message.c_str(), harness.report().c_str());
    std::fflush(stdout);
    return 1;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

e2e::LaunchOptions underValgrind(const e2e::Harness& harness, const std::string& valgrind,
                                 const std::string& suppressions,
                                 const std::vector<std::string>& extraOptions) {
    const std::string program = e2e::programPath();
    e2e::LaunchOptions options = harness.defaultOptions();
    options.program = valgrind;
    options.arguments = {
        "--tool=memcheck",
        "--leak-check=full",
        "--errors-for-leak-kinds=definite",
        "--error-exitcode=" + std::to_string(valgrindErrorStatus),
        "--num-callers=40",
        "--keep-debuginfo=yes", // GLFW unloads the driver at exit; its leaks still need names
        "--suppressions=" + suppressions,
    };
    options.arguments.insert(options.arguments.end(), extraOptions.begin(), extraOptions.end());
    options.arguments.push_back(program);
    // The program reads its texture from where it is normally started.
    options.workingDirectory = directoryOf(program);
    // One rendering thread: memcheck runs threads one at a time anyway.
    options.setEnvironment = {{"LP_NUM_THREADS", "0"}};
    return options;
}

// Retries `attempt` in short slices, so that a program that died is noticed at once rather
// than at the end of a long timeout.
bool waitWhileRunning(e2e::Harness& harness, Millis timeout,
                      const std::function<bool(Millis)>& attempt) {
    constexpr Millis slice{5000};
    for (Millis waited{0}; waited < timeout; waited += slice) {
        if (attempt(slice)) {
            return true;
        }
        if (!harness.program().running()) {
            return false;
        }
    }
    return false;
}

bool waitForFrames(e2e::Harness& harness) {
    return waitWhileRunning(harness, stepTimeout, [&harness](Millis slice) {
        return harness.window().waitForFrames(e2e::framesAfterInput, slice);
    });
}

// The session proper; false with the name of the step that failed.
bool runScenario(e2e::Harness& harness, std::string& failedStep) {
    e2e::WindowDriver& window = harness.window();
    const std::string resized = "Framebuffer resized: 600x400 (Window: 600x400)";
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"first frame",
         [&] {
             return waitWhileRunning(harness, startTimeout, [&](Millis slice) {
                 return harness.waitForFirstFrame(slice);
             });
         }},
        {"SPACE presses", [&] { return reliability::pressKey(window, "space", 12); }},
        {"D presses", [&] { return reliability::pressKey(window, "d", 3); }},
        {"left drag",
         [&] {
             return reliability::dragWithMotions(window, e2e::MouseButton::Left, 200, 200, 40, 20,
                                                 60, stepTimeout);
         }},
        {"right drag",
         [&] {
             return reliability::dragWithMotions(window, e2e::MouseButton::Right, 300, 300, 0, -10,
                                                 30, stepTimeout);
         }},
        {"resize",
         [&] {
             return window.resize(600, 400, stepTimeout) &&
                    harness.program().waitForLine(resized, stepTimeout).has_value();
         }},
    };
    for (const auto& [name, run] : steps) {
        // Each step's effect is drawn before the next begins.
        if (!run() || !waitForFrames(harness)) {
            failedStep = name;
            return false;
        }
    }
    failedStep = "ESC";
    return window.keyTap("Escape");
}

// Valgrind's closing report: from its heap summary to the error summary.
void printSummary(const std::vector<std::string>& errorLines) {
    bool inSummary = false;
    for (const std::string& line : errorLines) {
        inSummary = inSummary || line.find("HEAP SUMMARY:") != std::string::npos;
        if (inSummary) {
            std::printf("%s\n", line.c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SUPPRESSIONS [valgrind options...]\n", argv[0]);
        return 2;
    }
    // The program runs in its own directory, so the file is passed by its full path.
    char* suppressions = realpath(argv[1], nullptr);
    if (!suppressions) {
        std::fprintf(stderr, "memcheck session: no suppressions file %s\n", argv[1]);
        return 2;
    }
    const std::string suppressionsPath = suppressions;
    std::free(suppressions);
    const std::vector<std::string> extraOptions(argv + 2, argv + argc);
    const std::string valgrind = e2e::findExecutable("valgrind");
    e2e::Harness harness;
    if (valgrind.empty()) {
        return fail("valgrind is not installed", harness);
    }
    if (!harness.start()) {
        return fail(harness.error(), harness);
    }
    const auto started = std::chrono::steady_clock::now();
    if (!harness.launch(underValgrind(harness, valgrind, suppressionsPath, extraOptions))) {
        return fail(harness.error(), harness);
    }
    std::string failedStep;
    if (!runScenario(harness, failedStep)) {
        return fail("the session stopped at: " + failedStep, harness);
    }
    const e2e::ExitResult exit = harness.waitForExit(exitTimeout);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const bool clean = exit.exited && exit.status == 0 && !exit.lines.empty() &&
                       exit.lines.back() == "Terminate program";
    if (!clean) {
        std::printf("%s", e2e::formatConsole(exit).c_str());
        std::printf(
            "memcheck session: FAILED (%s%s) after %.0f s\n", e2e::describeExit(exit).c_str(),
            exit.exited && exit.status == valgrindErrorStatus ? ": memcheck errors" : "", seconds);
        return 1;
    }
    printSummary(exit.errorLines);
    std::printf("memcheck session: clean, %.0f s\n", seconds);
    return 0;
}
