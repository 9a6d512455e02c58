// Captures the real program in its three drawing modes (filled, wireframe, points) on a private
// X server and writes them as PNG files: screenshots <output folder>. The points are taken at
// the highest level: at the start level their few pixels leave the picture nearly black.
#include "Harness.h"
#include "PngWriter.h"

#include <cstdio>
#include <string>

namespace {

int fail(const std::string& what) {
    std::printf("[ERROR] screenshots: %s\n", what.c_str());
    std::fflush(stdout);
    return 1;
}

struct Shot {
    const char* name;
    int level;
};

constexpr int startLevel = 3;
// In the order D steps through the modes.
constexpr Shot shots[] = {{"filled", startLevel}, {"wireframe", startLevel}, {"points", 10}};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return fail("usage: screenshots <output folder>");
    }
    e2e::Harness harness;
    if (!harness.start() || !harness.launch() || !harness.waitForFirstFrame()) {
        return fail(harness.error().empty() ? harness.report() : harness.error());
    }
    e2e::WindowDriver& window = harness.window();
    int level = startLevel;
    for (const Shot& shot : shots) {
        if (&shot != shots && !window.keyTap("d")) {
            return fail(window.error());
        }
        for (; level < shot.level; ++level) {
            if (!window.keyTap("space") ||
                !window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout)) {
                return fail(window.error());
            }
        }
        if (!window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout)) {
            return fail(window.error());
        }
        const std::string path = std::string(argv[1]) + "/" + shot.name + ".png";
        std::string error;
        if (!writePng(path, window.capture(), error)) {
            return fail(path + ": " + error);
        }
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    }
    window.keyTap("Escape");
    harness.waitForExit();
    return 0;
}
