// The three.js adapter in a real browser: three.js draws the adapter's geometry with the
// template PNG (loaded by its own TextureLoader) on page/index.html, which shades and places it
// as the desktop program does; the pictures are judged beside the desktop program's window.
#include "BrowserPage.h"
#include "Harness.h"
#include "PageSite.h"
#include "PictureMatch.h"
#include "TemplatePainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browser_match::expectSameCentreFace;
using browser_match::expectSameDisk;

constexpr int centre = 250;
constexpr int framesAfterInput = 3;

// Left drags on the desktop, one after the other, and the drag angles they leave, for the page's
// query. Each brings the inside of a face to the centre (36 right: face 18; 36 down: face 0).
struct DragCase {
    const char* name;
    int dx;
    int dy;
    const char* query;
};
const DragCase drags[] = {
    {"after a left drag right", 36, 0, "?angleX=0&angleY=36"},
    {"after a further left drag down and back left", -36, 36, "?angleX=36&angleY=0"},
};

TEST(ThreeAdapterTest, DrawsTheProgramsSphereWithTheTemplatePng) {
    const PageSite site(NPM_PAGE_DIR, {{"icosahedron_template.png", paintTemplate()}});
    ASSERT_EQ(site.error(), "");
    web::BrowserPage page(site.root());
    ASSERT_TRUE(page.start()) << page.error();
    ASSERT_TRUE(page.open()) << page.report();
    ASSERT_TRUE(page.waitForFrames(framesAfterInput)) << page.report();

    e2e::Harness desktop;
    ASSERT_TRUE(desktop.start() && desktop.launch() && desktop.waitForFirstFrame() &&
                desktop.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
        << desktop.error() << "\n"
        << desktop.report();
    e2e::WindowDriver& window = desktop.window();
    const auto settle = [&] {
        return window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout);
    };

    e2e::RgbImage web = page.capture();
    e2e::RgbImage desk = window.capture();
    ASSERT_FALSE(web.empty() || desk.empty()) << page.report() << window.error();
    expectSameCentreFace(web, desk, "first frame");
    expectSameDisk(web, desk, "first frame");

    for (const DragCase& drag : drags) {
        ASSERT_TRUE(window.movePointer(centre, centre) && settle() &&
                    window.buttonPress(e2e::MouseButton::Left) && settle() &&
                    window.movePointer(centre + drag.dx, centre + drag.dy) && settle() &&
                    window.buttonRelease(e2e::MouseButton::Left) && settle())
            << drag.name << ": " << window.error();
        ASSERT_TRUE(page.open(drag.query) && page.waitForFrames(framesAfterInput)) << page.report();
        web = page.capture();
        desk = window.capture();
        ASSERT_FALSE(web.empty() || desk.empty()) << page.report() << window.error();
        expectSameCentreFace(web, desk, drag.name);
        expectSameDisk(web, desk, drag.name);
    }
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();

    window.keyTap("Escape");
    desktop.waitForExit();
}

} // namespace
