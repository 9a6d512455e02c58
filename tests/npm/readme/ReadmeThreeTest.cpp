// The README's three.js example, as written, in headless chromium (ReadmeTest.sh serves it from
// a project with the packed package installed): its first picture shows the desktop program's
// first frame, the same face at the centre and a disk of the same size.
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
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();

    desktop.window().keyTap("Escape");
    desktop.waitForExit();
}

} // namespace
