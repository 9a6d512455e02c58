// The exporter's equirect GLB as a three.js user opens it: GLTFLoader, the latitude-longitude
// grid as the map (flipY false, as for any glTF's uv), and the picture from each of five views
// as THREE.SphereGeometry(1, 256, 128) shows the same texture.
#include "EquirectMatch.h"
#include "ExportProcess.h"
#include "GridPainter.h"
#include "PageSite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace equirect_match;

TEST(ExportedGlbRenderTest, TheGridLooksAsOnSphereGeometryFromEveryView) {
    const PageSite site(NPM_EQUIRECT_PAGE_DIR, {{"latlong_grid.png", paintLatLongGrid()}});
    ASSERT_EQ(site.error(), "");
    const e2e::ExitResult exported =
        run(EXPORT_PROGRAM, {"--level", "64", "--uv", "equirect", "-o", "sphere.glb"}, site.root());
    ASSERT_TRUE(exported.exited && exported.status == 0) << e2e::formatConsole(exported);
    web::BrowserPage page(site.root());
    ASSERT_TRUE(page.start()) << page.error();
    for (const View& view : views) {
        const e2e::RgbImage ours = capture(page, "glb", view.number);
        const e2e::RgbImage theirs = capture(page, "sphere", view.number);
        ASSERT_FALSE(ours.empty() || theirs.empty()) << page.report();
        expectSamePicture(ours, theirs, view);
    }
    // With the texture's flipY left as TextureLoader sets it, the grid is upside down on the
    // file's uv: the picture is another one, and the comparison tells.
    const e2e::RgbImage flipped = capture(page, "glb-flipy", 2);
    const e2e::RgbImage sphere = capture(page, "sphere", 2);
    const Agreement whole = wholeAgreement(flipped, sphere);
    std::printf("flipY true: %ld of %ld pixels differ\n", whole.differing, whole.judged);
    EXPECT_GT(whole.share(), 10 * differingShare)
        << "flipY true: " << whole.differing << " of " << whole.judged;
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

} // namespace
