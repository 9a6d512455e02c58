#include "FrameBench.h"

#include "AllocationCounter.h"
#include "AppState.h"
#include "BenchTable.h"
#include "Overlay.h"
#include "ProcessTools.h"
#include "Scene.h"
#include "SphereGpu.h"
#include "StartUp.h"

#include <icosphere/BmpReader.h>
#include <icosphere/Icosphere.h>

#include <glad/gl.h>

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int overlayAllocationRounds = 200;

// One-off costs of getting the program ready to draw, each ended by glFinish, with what each
// added to this process's resident memory.
struct SetUpStep {
    const char* name;
    double seconds;
    long residentKb;
};

struct SetUpTimes {
    std::vector<SetUpStep> steps;
};

// Per-iteration samples of the four timed pieces, all taken in the same iterations.
struct FrameSamples {
    std::vector<double> frame;   // drawFrame + glFinish
    std::vector<double> bare;    // glClear + glfwSwapBuffers + glFinish
    std::vector<double> overlay; // drawInfoOverlay + glFinish
    std::vector<double> clear;   // glClear + glFinish
};

struct FrameContext {
    bool ready = false;
    std::string problem;
    SetUpTimes setUp;
    FrameSamples samples;
    long overlayAllocations = -1; // operator new calls over overlayAllocationRounds overlays
};

FrameContext& frameContext() {
    static FrameContext context;
    return context;
}

using Clock = std::chrono::steady_clock;

template <typename Work> double finishedSeconds(Work&& work) {
    const auto start = Clock::now();
    work();
    glFinish(); // the software renderer's work counts with the calls that queued it
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool openHiddenWindow(FrameContext& context) {
    if (!glfwInit()) {
        context.problem = "no display";
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    appState.window = createProgramWindow("icosphere_bench");
    if (!appState.window) {
        context.problem = "no display (no 3.3 core window)";
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(appState.window);
    if (!gladLoadGL(glfwGetProcAddress)) {
        context.problem = "no display (GL loader failed)";
        return false;
    }
    setFixedGlState();
    return true;
}

long residentKbOfSelf() {
    return e2e::processStatusKb(getpid(), "VmRSS");
}

template <typename Work> void timeStep(SetUpTimes& times, const char* name, Work&& work) {
    const long before = residentKbOfSelf();
    const double seconds = finishedSeconds(work);
    times.steps.push_back({name, seconds, residentKbOfSelf() - before});
}

// The program's own start-up after its context, each step timed. The sphere is built before
// main in the program, so a second one is timed here; the file read is timed apart from the
// texture load (which reads it again) to split the read from the upload and mipmaps. The
// texture is read from the working directory, as the program reads it.
void prepareScene(SetUpTimes& times) {
    timeStep(times, "sphere n=3", [] {
        icosphere::Icosphere second(1.0f, 3, false);
        benchmark::DoNotOptimize(second.indexCount());
    });
    timeStep(times, "statistics", [] { initSharedState(); });
    for (const StartUpStep& step : startUpSteps) {
        if (std::strcmp(step.name, "texture") == 0) {
            timeStep(times, "of texture: BMP read", [] {
                icosphere::BmpReader reader;
                benchmark::DoNotOptimize(reader.read(sphereTextureFile));
            });
        }
        timeStep(times, step.name, step.run);
    }
    glfwSwapInterval(0);
}

void bareFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glfwSwapBuffers(appState.window);
}

void clearOnly() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

long countOverlayAllocations() {
    drawInfoOverlay(); // anything made once on a first call is not a per-frame cost
    startCountingAllocations();
    for (int i = 0; i < overlayAllocationRounds; ++i) {
        drawInfoOverlay();
    }
    const long made = stopCountingAllocations();
    glFinish();
    return made;
}

// Each iteration times the four pieces once, the order turned by one every iteration so none
// of them always runs on another's leftovers.
void benchFrame(benchmark::State& state) {
    FrameContext& context = frameContext();
    FrameSamples samples;
    int rotation = 0;
    for (auto _ : state) {
        double frame = 0.0;
        for (int step = 0; step < 4; ++step) {
            switch ((step + rotation) % 4) {
            case 0:
                frame = finishedSeconds(drawFrame);
                samples.frame.push_back(frame);
                break;
            case 1:
                samples.bare.push_back(finishedSeconds(bareFrame));
                break;
            case 2:
                samples.overlay.push_back(finishedSeconds(drawInfoOverlay));
                break;
            default:
                samples.clear.push_back(finishedSeconds(clearOnly));
                break;
            }
        }
        rotation = (rotation + 1) % 4;
        glfwPollEvents();
        state.SetIterationTime(frame);
    }
    context.samples = std::move(samples);
    context.overlayAllocations = countOverlayAllocations();
}

// The characters of the overlay's texts.
int overlayCharacters() {
    const OverlayLines lines = overlayLines();
    return static_cast<int>(std::strlen(overlayHint) + std::strlen(lines.level) +
                            std::strlen(lines.triangles) + std::strlen("000.0 FPS"));
}

Samples paired(const std::vector<double>& measured, const std::vector<double>& floor) {
    return {measured, floor};
}

const char* const bareName = "bare frame: clear, swap";

BenchRow frameRow(const std::string& name, const Samples& samples) {
    BenchRow row;
    row.name = name;
    row.measured = formatSeconds(median(samples.measured));
    row.against = bareName;
    row.floor = formatSeconds(median(samples.floor));
    row.ratio = pairedRatio(samples);
    return row;
}

std::string microseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

void addSetUpRow(BenchTable& table, const FrameContext& context) {
    const SetUpTimes& t = context.setUp;
    double total = 0.0;
    std::string detail;
    for (const SetUpStep& step : t.steps) {
        const bool part = std::strncmp(step.name, "of ", 3) == 0; // inside the next step
        total += part ? 0.0 : step.seconds;
        char kb[32];
        std::snprintf(kb, sizeof kb, " (%+.1f MiB)", static_cast<double>(step.residentKb) / 1024.0);
        detail += (detail.empty() ? "" : ", ") + std::string(step.name) + " " +
                  formatSeconds(step.seconds) + kb;
    }
    BenchRow row;
    row.name = "frame set-up (program, after context)";
    row.measured = formatSeconds(total);
    row.against = bareName;
    const double bare = median(context.samples.bare);
    row.floor = formatSeconds(bare);
    row.ratio = bare > 0.0 ? total / bare : 0.0;
    row.detail = detail + "; resident memory of this process";
    table.add(row);
}

} // namespace

void registerFrameBenchmarks() {
    FrameContext& context = frameContext();
    if (!openHiddenWindow(context)) {
        return;
    }
    prepareScene(context.setUp);
    context.ready = true;
    benchmark::RegisterBenchmark("frame/drawFrame", benchFrame)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMicrosecond);
}

void addFrameRows(BenchTable& table) {
    const FrameContext& context = frameContext();
    if (!context.ready || context.samples.frame.empty()) {
        const std::string why = context.ready ? "not in this run" : context.problem;
        table.addPending("frame drawFrame n=3", why);
        table.addPending("frame drawInfoOverlay", why);
        return;
    }
    const FrameSamples& s = context.samples;
    const std::size_t count = s.frame.size();

    BenchRow frame = frameRow("frame drawFrame n=3", paired(s.frame, s.bare));
    frame.detail = formatRate(1.0 / median(s.frame), "frame") + ", " + std::to_string(count) +
                   " samples, swap interval 0";
    table.add(frame);

    const int characters = overlayCharacters();
    BenchRow overlay = frameRow("frame drawInfoOverlay", paired(s.overlay, s.bare));
    overlay.detail = std::to_string(characters) + " characters, " +
                     microseconds(median(s.overlay) / characters) + " each; operator new calls " +
                     std::to_string(context.overlayAllocations) + " in " +
                     std::to_string(overlayAllocationRounds) + " overlays";
    table.add(overlay);

    // Where the frame's time goes: the sphere is what the frame costs beyond the bare frame and
    // the overlay, pair by pair; the swap is the bare frame beyond its clear.
    std::vector<double> sphereDraw;
    std::vector<double> swap;
    for (std::size_t i = 0; i < count; ++i) {
        sphereDraw.push_back(s.frame[i] - s.bare[i] - s.overlay[i]);
        swap.push_back(s.bare[i] - s.clear[i]);
    }
    BenchRow sphereRow = frameRow("  of it: sphere draw", paired(sphereDraw, s.bare));
    sphereRow.detail =
        "drawFrame - bare - overlay, " + std::to_string(sphere.triangleCount()) + " triangles";
    table.add(sphereRow);
    BenchRow clearRow = frameRow("  of it: clear", paired(s.clear, s.bare));
    clearRow.detail = "glClear of colour, depth, stencil";
    table.add(clearRow);
    BenchRow swapRow = frameRow("  of it: swap", paired(swap, s.bare));
    swapRow.detail = "bare - clear: the 500 x 500 copy to the X server";
    table.add(swapRow);
    addSetUpRow(table, context);
}
