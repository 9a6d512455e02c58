// The README's three.js example, as written, in headless chromium (ReadmeTest.sh serves it from
// a project with the packed package installed): its first picture shows the desktop program's
// first frame: the same faces at the centre and around it, a disk of the same size.
#include "BrowserPage.h"
#include "Harness.h"
#include "PictureMatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using browser_match::expectSameCentreFace;
using browser_match::expectSameDisk;

constexpr int framesAfterLoad = 3;

// Points inside faces around the centre in the program's first frame (0 above, 18 left, 2
// right): a texture upside down keeps face 1 at the centre, but not these.
struct Probe {
    const char* name;
    int x;
    int y;
};
const Probe probes[] = {{"above the centre", 250, 125}, {"left", 120, 230}, {"right", 370, 230}};

void expectSameFaceAt(const e2e::RgbImage& web, const e2e::RgbImage& desk, const Probe& probe) {
    const scene::FaceFit deskFit =
        scene::fitFace(desk.at(probe.x, probe.y), scene::ambientFactor, scene::fullDiffuseFactor);
    EXPECT_GE(scene::faceShare(web, probe.x, probe.y, 9, deskFit.face, scene::ambientFactor,
                               scene::fullDiffuseFactor),
              0.8)
        << probe.name << ": the desktop shows " << scene::describe(deskFit) << ", the page "
        << scene::describe(scene::fitFace(web.at(probe.x, probe.y), scene::ambientFactor,
                                          scene::fullDiffuseFactor));
}

TEST(ReadmeThreeTest, ExampleDrawsTheProgramsFirstFrame) {
    const char* site = std::getenv("README_SITE_DIR");
    ASSERT_NE(site, nullptr) << "README_SITE_DIR is not set: run this through ReadmeTest.sh";
    web::BrowserPage page(site);
    ASSERT_TRUE(page.start()) << page.error();
    ASSERT_TRUE(page.open() && page.waitForFrames(framesAfterLoad)) << page.report();
    const e2e::RgbImage web = page.capture();

    e2e::Harness desktop;
    ASSERT_TRUE(desktop.start() && desktop.launch() && desktop.waitForFirstFrame() &&
                desktop.window().waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
        << desktop.error() << "\n"
        << desktop.report();
    const e2e::RgbImage desk = desktop.window().capture();
    ASSERT_FALSE(web.empty() || desk.empty()) << page.report() << desktop.window().error();
    ASSERT_EQ(web.width, desk.width) << "the example's canvas is not the program's 500 x 500";
    ASSERT_EQ(web.height, desk.height) << "the example's canvas is not the program's 500 x 500";
    expectSameCentreFace(web, desk, "first frame");
    expectSameDisk(web, desk, "first frame");
    for (const Probe& probe : probes) {
        expectSameFaceAt(web, desk, probe);
    }
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();

    desktop.window().keyTap("Escape");
    desktop.waitForExit();
}

} // namespace
