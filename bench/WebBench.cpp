// web_bench (make bench-web): the page in headless chromium beside the desktop program on the
// same machine. Lighthouse's scores (bench/lighthouse); start to first frame, and the frame
// time at levels 3 and 10 read from each side's own FPS figure, with frames not paced by a
// display on either side; the page's first frame over a phone's network; then the size of each of
// the site's files, raw and as the compressed copies make web writes beside them. Medians of a few
// runs.
#include "BrowserPage.h"
#include "CellReader.h"
#include "Harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int runs = 3;
// Lighthouse's scores are judged on every run, so a few more of them.
constexpr int lighthouseRuns = 5;
// What a browser downloads for the first view (all but the lazily loaded how-*.svg pictures),
// before compression and with brotli; and the whole site with them, with brotli.
constexpr double rawTargetKb = 400.0;
constexpr double brotliTargetKb = 130.0;
constexpr double allBrotliTargetKb = 150.0;
// The page's first frame over a phone's network: 150 ms round trips, 1.6 Mbit/s each way.
constexpr int phoneLatencyMs = 150;
constexpr int phoneKbitPerSecond = 1600;
constexpr double phoneFirstFrameTargetMs = 1100.0;
// The FPS figure covers the second before it was drawn: wait for two, read the later one.
constexpr std::chrono::milliseconds fpsSettle{2300};
const e2e::Rgb yellow{255, 255, 0};

struct Run {
    double firstFrameMs = 0.0;
    double level3Fps = 0.0;
    double level10Fps = 0.0;
    bool ok = false;
};

double fpsOf(const e2e::RgbImage& image) {
    const overlay::CellReader reader;
    const std::string text =
        reader.readEndingAt(image, image.width - 1, image.height - 15, 16, yellow);
    return std::atof(text.c_str());
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The page: navigation start to the first frame (the program's first clear), both FPS figures.
Run pageRun() {
    Run run;
    web::BrowserPage page;
    if (!page.start(true) || !page.open()) {
        std::fprintf(stderr, "page: %s\n", page.report().c_str());
        return run;
    }
    run.firstFrameMs = std::atof(page.evaluate("window.__firstFrameAt").c_str());
    std::this_thread::sleep_for(fpsSettle);
    run.level3Fps = fpsOf(page.capture());
    for (int i = 0; i < 7; ++i) {
        page.key("Space");
        page.waitForFrames(3);
    }
    std::this_thread::sleep_for(fpsSettle);
    run.level10Fps = fpsOf(page.capture());
    page.key("Escape");
    run.ok = run.level3Fps > 0 && run.level10Fps > 0;
    return run;
}

// Navigation start to the first frame with every request over the phone's network, in a new
// browser (nothing cached); 0 on failure.
double phoneFirstFrameMs() {
    web::BrowserPage page;
    if (!page.start(true) || !page.throttleNetwork(phoneLatencyMs, phoneKbitPerSecond) ||
        !page.open()) {
        std::fprintf(stderr, "page on a phone's network: %s\n", page.report().c_str());
        return 0.0;
    }
    return std::atof(page.evaluate("window.__firstFrameAt").c_str());
}

// The desktop program on its own Xvfb server: launch to the first presented frame.
Run desktopRun() {
    Run run;
    e2e::Harness harness;
    if (!harness.start()) {
        std::fprintf(stderr, "desktop: %s\n", harness.error().c_str());
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!harness.launch() || !harness.waitForFirstFrame()) {
        std::fprintf(stderr, "desktop: %s\n", harness.report().c_str());
        return run;
    }
    run.firstFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(fpsSettle);
    run.level3Fps = fpsOf(harness.window().capture());
    for (int i = 0; i < 7; ++i) {
        harness.window().keyTap("space");
        harness.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout);
    }
    std::this_thread::sleep_for(fpsSettle);
    run.level10Fps = fpsOf(harness.window().capture());
    harness.window().keyTap("Escape");
    harness.waitForExit();
    run.ok = run.level3Fps > 0 && run.level10Fps > 0;
    return run;
}

struct Summary {
    double firstFrameMs;
    double level3Ms;
    double level10Ms;
};

Summary summarise(const std::function<Run()>& once, const char* side) {
    std::vector<double> first, level3, level10;
    for (int i = 0; i < runs; ++i) {
        const Run run = once();
        if (!run.ok) {
            std::fprintf(stderr, "%s: run %d failed\n", side, i + 1);
            continue;
        }
        first.push_back(run.firstFrameMs);
        level3.push_back(1000.0 / run.level3Fps);
        level10.push_back(1000.0 / run.level10Fps);
    }
    return {median(first), median(level3), median(level10)};
}

// Kilobytes of 1000 bytes.
double fileKb(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / 1000.0 : 0.0;
}

struct Sizes {
    double raw = 0.0;
    double gzip = 0.0;
    double brotli = 0.0;
};

void add(Sizes& total, const Sizes& file) {
    total.raw += file.raw;
    total.gzip += file.gzip;
    total.brotli += file.brotli;
}

void printRow(const char* name, const Sizes& sizes) {
    std::printf("%-28s %8.1f KB %8.1f KB %8.1f KB\n", name, sizes.raw, sizes.gzip, sizes.brotli);
}

// One row per file of the site (the compressed copies beside them are not files of their own),
// then the first view's total and the whole site's, each beside its targets; true when all are met.
bool printSizes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(WEB_SITE_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".br" && extension != ".gz") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    std::printf("%-28s %11s %11s %11s\n", "", "raw", "gzip", "brotli");
    Sizes firstView;
    Sizes all;
    for (const std::string& name : names) {
        const std::string path = std::string(WEB_SITE_DIR) + "/" + name;
        const Sizes file = {fileKb(path), fileKb(path + ".gz"), fileKb(path + ".br")};
        printRow(name.c_str(), file);
        add(all, file);
        if (name.rfind("how-", 0) != 0) {
            add(firstView, file);
        }
    }
    const bool firstMet = firstView.raw <= rawTargetKb && firstView.brotli <= brotliTargetKb;
    const bool allMet = all.brotli <= allBrotliTargetKb;
    printRow("first view", firstView);
    std::printf("%-28s %8.0f KB %11s %8.0f KB   %s\n", "target (at most)", rawTargetKb, "",
                brotliTargetKb, firstMet ? "met" : "missed");
    printRow("all files", all);
    std::printf("%-28s %11s %11s %8.0f KB   %s\n", "target (at most)", "", "", allBrotliTargetKb,
                allMet ? "met" : "missed");
    return firstMet && allMet;
}

} // namespace

int main() {
    // Lighthouse first, on a machine not yet warm from the runs below; it prints its own table.
    const std::string lighthouse = std::string(NODE_EXECUTABLE) + " " LIGHTHOUSE_SCRIPT " " +
                                   WEB_SITE_DIR + " " LIGHTHOUSE_PACKAGES " " +
                                   std::to_string(lighthouseRuns);
    std::fflush(stdout);
    const bool scoresMet = std::system(lighthouse.c_str()) == 0;
    std::printf("\n");

    const Summary page = summarise(pageRun, "page");
    const Summary desktop = summarise(desktopRun, "desktop");
    std::printf("%-28s %14s %14s\n", "", "page", "desktop");
    std::printf("%-28s %11.1f ms %11.1f ms\n", "start to first frame", page.firstFrameMs,
                desktop.firstFrameMs);
    std::printf("%-28s %11.2f ms %11.2f ms\n", "frame time, level 3", page.level3Ms,
                desktop.level3Ms);
    std::printf("%-28s %11.2f ms %11.2f ms\n", "frame time, level 10", page.level10Ms,
                desktop.level10Ms);
    std::printf(
        "page: headless chromium, WebGL 2 on SwiftShader, frame rate not limited, from the start "
        "of the navigation; desktop: Xvfb, Mesa llvmpipe, from the launch; frame times from each "
        "side's FPS figure, medians of %d runs\n\n",
        runs);

    std::vector<double> phoneRuns;
    for (int i = 0; i < runs; ++i) {
        const double ms = phoneFirstFrameMs();
        if (ms > 0.0) {
            phoneRuns.push_back(ms);
        }
    }
    const double phoneMs = median(phoneRuns);
    const bool phoneMet =
        phoneRuns.size() == static_cast<std::size_t>(runs) && phoneMs <= phoneFirstFrameTargetMs;
    std::printf("%-28s %11.1f ms   target at most %.0f ms   %s\n", "first frame, phone network",
                phoneMs, phoneFirstFrameTargetMs, phoneMet ? "met" : "missed");
    std::printf("page: %d ms round trips, %.1f Mbit/s each way, nothing cached, from the start of "
                "the navigation; median of %d runs\n\n",
                phoneLatencyMs, phoneKbitPerSecond / 1000.0, runs);

    const bool sizesMet = printSizes();
    return scoresMet && sizesMet && phoneMet && page.level3Ms > 0 && desktop.level3Ms > 0 ? 0 : 1;
}
