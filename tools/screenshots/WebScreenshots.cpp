// Captures the page (make web) as a visitor sees it, on a desktop and on a phone, and writes
// them as PNG files for the README: web_screenshots <output folder>.
#include "BrowserPage.h"

#include <cstdio>
#include <string>

namespace {

int fail(const std::string& what) {
    std::printf("[ERROR] web_screenshots: %s\n", what.c_str());
    std::fflush(stdout);
    return 1;
}

struct Shot {
    const char* name;
    int width;
    int height;
    bool phone;
};

constexpr Shot shots[] = {{"page-desktop", 1000, 800, false}, {"page-phone", 390, 844, true}};
// Frames enough for the FPS figure to show a first value.
constexpr int settleFrames = 90;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return fail("usage: web_screenshots <output folder>");
    }
    for (const Shot& shot : shots) {
        web::BrowserPage page;
        if (!page.start() ||
            !page.setViewport(shot.width, shot.height, 1.0, shot.phone, shot.phone) ||
            !page.open() || !page.waitForFrames(settleFrames)) {
            return fail(page.report());
        }
        const std::string path = std::string(argv[1]) + "/" + shot.name + ".png";
        if (!page.screenshot(path)) {
            return fail(page.report());
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
