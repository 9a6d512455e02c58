#include "StartUpBench.h"

#include "BenchTable.h"
#include "Harness.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifndef BENCH_BARE_PROGRAM
#define BENCH_BARE_PROGRAM ""
#endif

namespace {

constexpr int runsPerProgram = 7;
// Frames presented after the first before the peak is read, so start-up has surely settled.
constexpr int framesBeforePeak = 5;
// What the program may hold beyond the floor, which already holds the texture and its mipmaps.
constexpr double peakAllowanceKb = 12.0 * 1024.0;

struct StartUpRun {
    bool ok = false;
    double seconds = 0.0; // launch to the first presented frame
    long peakKb = 0;      // VmHWM a few frames later
    std::string problem;
};

StartUpRun failed(const std::string& what, const std::string& why) {
    StartUpRun run;
    run.problem = what + ": " + why;
    return run;
}

// One whole run on a fresh private X server: start, first frame, peak memory, close.
StartUpRun runOnce(const std::string& program) {
    e2e::Harness harness;
    if (!harness.start()) {
        return failed(program, harness.error());
    }
    e2e::LaunchOptions options = harness.defaultOptions();
    options.program = program;
    const auto start = std::chrono::steady_clock::now();
    if (!harness.launch(options) || !harness.waitForFirstFrame()) {
        return failed(program, harness.error());
    }
    StartUpRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    harness.window().waitForFrames(framesBeforePeak, e2e::frameTimeout);
    run.peakKb = harness.program().peakResidentKb();
    harness.window().requestClose();
    const e2e::ExitResult exit = harness.waitForExit();
    run.ok = run.peakKb > 0 && exit.exited && exit.status == 0;
    if (!run.ok) {
        run.problem = program + ": " + e2e::describeExit(exit);
    }
    return run;
}

struct StartUpResult {
    Samples seconds; // measured: the program, floor: the bare program
    Samples peakKb;
    std::string problem;
};

// Runs alternate between the two programs so a slow spell of the machine falls on both.
StartUpResult measureStartUp() {
    StartUpResult result;
    const std::string real = e2e::programPath();
    const std::string bare = BENCH_BARE_PROGRAM;
    for (int i = 0; i < runsPerProgram; ++i) {
        const bool realFirst = i % 2 == 0;
        const StartUpRun first = runOnce(realFirst ? real : bare);
        const StartUpRun second = runOnce(realFirst ? bare : real);
        if (!first.ok || !second.ok) {
            result.problem = first.ok ? second.problem : first.problem;
            return result;
        }
        const StartUpRun& r = realFirst ? first : second;
        const StartUpRun& b = realFirst ? second : first;
        result.seconds.measured.push_back(r.seconds);
        result.seconds.floor.push_back(b.seconds);
        result.peakKb.measured.push_back(static_cast<double>(r.peakKb));
        result.peakKb.floor.push_back(static_cast<double>(b.peakKb));
    }
    return result;
}

std::string megabytes(double kb) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f MiB", kb / 1024.0);
    return text;
}

void addTimeRow(BenchTable& table, const Samples& seconds) {
    BenchRow row;
    row.name = "start-up to first frame";
    row.measured = formatSeconds(median(seconds.measured));
    row.against = "bare program: window, context, 1024x512 RGB texture + mipmaps, clear";
    row.floor = formatSeconds(median(seconds.floor));
    row.ratio = pairedRatio(seconds);
    row.limit = 1.15;
    row.detail = "launch to presented frame through the e2e harness, " +
                 std::to_string(seconds.measured.size()) + " runs each, interleaved";
    table.add(row);
}

// The memory target is an allowance in megabytes, so the ratio is judged against the limit
// that allowance makes of the bare program's median peak.
void addPeakRow(BenchTable& table, const Samples& peakKb) {
    const double real = median(peakKb.measured);
    const double bare = median(peakKb.floor);
    BenchRow row;
    row.name = "start-up peak RSS";
    row.measured = formatBytes(real * 1024.0);
    row.against = "bare program";
    row.floor = formatBytes(bare * 1024.0);
    row.ratio = bare > 0.0 ? real / bare : 0.0;
    row.limit = bare > 0.0 ? (bare + peakAllowanceKb) / bare : 0.0;
    row.detail = "VmHWM " + std::to_string(framesBeforePeak) +
                 " frames after the first; difference " + megabytes(real - bare) +
                 " (target <= " + megabytes(peakAllowanceKb) + ")";
    table.add(row);
}

} // namespace

void addStartUpRows(BenchTable& table) {
    const StartUpResult result = measureStartUp();
    if (!result.problem.empty() || result.seconds.measured.empty()) {
        const std::string why = "not measured: " + result.problem;
        table.addPending("start-up to first frame", why);
        table.addPending("start-up peak RSS", why);
        return;
    }
    addTimeRow(table, result.seconds);
    addPeakRow(table, result.peakKb);
}
