// The equirectangular mapping in a real browser: three.js draws the latitude-longitude grid on
// the adapter's sphere and on THREE.SphereGeometry(1, 256, 128) from the same five views, and
// the two pictures must agree away from the outline, the seam's column included.
#include "EquirectMatch.h"
#include "GridPainter.h"
#include "PageSite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace equirect_match;

TEST(EquirectRenderTest, TheGridLooksAsOnSphereGeometryFromEveryView) {
    const PageSite site(NPM_EQUIRECT_PAGE_DIR, {{"latlong_grid.png", paintLatLongGrid()}});
    ASSERT_EQ(site.error(), "");
    web::BrowserPage page(site.root());
    ASSERT_TRUE(page.start()) << page.error();
    for (const View& view : views) {
        const e2e::RgbImage ours = capture(page, "icosphere", view.number);
        const e2e::RgbImage theirs = capture(page, "sphere", view.number);
        ASSERT_FALSE(ours.empty() || theirs.empty()) << page.report();
        if (const char* keep = std::getenv("EQUIRECT_PICTURES")) {
            const std::string number = std::to_string(view.number);
            e2e::savePpm(ours, std::string(keep) + "/icosphere" + number + ".ppm");
            e2e::savePpm(theirs, std::string(keep) + "/sphere" + number + ".ppm");
        }
        expectSamePicture(ours, theirs, view);
    }
    // Without the seam's copies (every u back in [0, 1)) the seam's triangles stretch across the
    // whole image: the centre column of view 0 is another picture, and the test tells.
    const e2e::RgbImage zipper = capture(page, "wrapped", 0);
    const e2e::RgbImage sphere = capture(page, "sphere", 0);
    const Agreement seam = seamAgreement(zipper, sphere);
    std::printf("zipper: centre column %ld of %ld differ\n", seam.differing, seam.judged);
    if (const char* keep = std::getenv("EQUIRECT_PICTURES")) {
        e2e::savePpm(zipper, std::string(keep) + "/zipper.ppm");
    }
    EXPECT_GT(seam.share(), 10 * differingShare)
        << "zipper: " << seam.differing << " of " << seam.judged;
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

} // namespace
