// Captures the real program in its three drawing modes (filled, wireframe, points) on a private
// X server and writes them as PNG files: screenshots <output folder>.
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
    const char* const names[] = {"filled", "wireframe", "points"};
    for (int mode = 0; mode < 3; ++mode) {
        if (mode > 0 && !window.keyTap("d")) {
            return fail(window.error());
        }
        if (!window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout)) {
            return fail(window.error());
        }
        const std::string path = std::string(argv[1]) + "/" + names[mode] + ".png";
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
