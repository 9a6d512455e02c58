// The equirectangular mapping in a real browser: three.js draws the latitude-longitude grid on
// the adapter's sphere and on THREE.SphereGeometry(1, 256, 128) from the same five views, and
// the two pictures must agree away from the outline, the seam's column included.
#include "BrowserPage.h"
#include "GridPainter.h"
#include "PageSite.h"
#include "PictureMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The pictures are judged at least this far inside both outlines, where the two polygons'
// slightly different silhouettes leave no background pixel.
constexpr int outlineMargin = 3;
// Two pictures agree at a pixel when no channel differs by more than this: the two meshes
// interpolate the uv over different flat triangles, which moves a line's edge by a fraction of
// a pixel, never a colour.
constexpr int pixelTolerance = 48;
// ... and agree as pictures when at most this share of the judged pixels differ more (measured
// in chromium's SwiftShader: none at the equator, 26 of 94,565 at the pole).
constexpr double differingShare = 0.01;
// The seam's column (u = 0 at the centre of view 0), 11 pixels wide: a zipper fills it.
constexpr int seamHalfWidth = 5;

bool inside(const e2e::RgbImage& image, int x, int y) {
    const icosphere::Rgb c = image.at(x, y);
    return c.r > 6 || c.g > 6 || c.b > 6;
}

bool deepInside(const e2e::RgbImage& image, int x, int y) {
    for (int dy = -outlineMargin; dy <= outlineMargin; ++dy) {
        for (int dx = -outlineMargin; dx <= outlineMargin; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height ||
                !inside(image, px, py)) {
                return false;
            }
        }
    }
    return true;
}

struct Agreement {
    long judged = 0;
    long differing = 0;
    double share() const { return judged == 0 ? 1.0 : double(differing) / double(judged); }
};

// Over the pixels deep inside both pictures, within columns [left, right).
Agreement agreement(const e2e::RgbImage& a, const e2e::RgbImage& b, int left, int right) {
    Agreement result;
    for (int y = 0; y < a.height; ++y) {
        for (int x = std::max(left, 0); x < std::min(right, a.width); ++x) {
            if (!deepInside(a, x, y) || !deepInside(b, x, y)) {
                continue;
            }
            ++result.judged;
            const icosphere::Rgb p = a.at(x, y), q = b.at(x, y);
            const int difference =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            result.differing += difference > pixelTolerance ? 1 : 0;
        }
    }
    return result;
}

struct View {
    int number;
    const char* name;
};
const View views[] = {{0, "the seam (180 W)"},
                      {1, "90 W"},
                      {2, "the prime meridian"},
                      {3, "90 E"},
                      {4, "the north pole"}};

TEST(EquirectRenderTest, TheGridLooksAsOnSphereGeometryFromEveryView) {
    const PageSite site(NPM_EQUIRECT_PAGE_DIR, {{"latlong_grid.png", paintLatLongGrid()}});
    ASSERT_EQ(site.error(), "");
    web::BrowserPage page(site.root());
    ASSERT_TRUE(page.start()) << page.error();
    const auto capture = [&](const std::string& geometry, int view) {
        const std::string query = "?geometry=" + geometry + "&view=" + std::to_string(view);
        EXPECT_TRUE(page.open(query) && page.waitForFrames(2)) << page.report();
        return page.capture();
    };
    for (const View& view : views) {
        const e2e::RgbImage ours = capture("icosphere", view.number);
        const e2e::RgbImage theirs = capture("sphere", view.number);
        ASSERT_FALSE(ours.empty() || theirs.empty()) << page.report();
        browser_match::expectSameDisk(ours, theirs, view.name);
        const Agreement whole = agreement(ours, theirs, 0, ours.width);
        EXPECT_GT(whole.judged, 80000) << view.name;
        EXPECT_LE(whole.share(), differingShare)
            << view.name << ": " << whole.differing << " of " << whole.judged << " pixels differ";
        const int centre = ours.width / 2;
        const Agreement seam =
            agreement(ours, theirs, centre - seamHalfWidth, centre + seamHalfWidth + 1);
        std::printf("%s: %ld of %ld pixels differ, centre column %ld of %ld\n", view.name,
                    whole.differing, whole.judged, seam.differing, seam.judged);
        if (const char* keep = std::getenv("EQUIRECT_PICTURES")) {
            const std::string number = std::to_string(view.number);
            e2e::savePpm(ours, std::string(keep) + "/icosphere" + number + ".ppm");
            e2e::savePpm(theirs, std::string(keep) + "/sphere" + number + ".ppm");
        }
        EXPECT_LE(seam.share(), differingShare)
            << view.name << ", centre column: " << seam.differing << " of " << seam.judged;
    }
    // Without the seam's copies (every u back in [0, 1)) the seam's triangles stretch across the
    // whole image: the centre column of view 0 is another picture, and the test tells.
    const e2e::RgbImage zipper = capture("wrapped", 0);
    const e2e::RgbImage sphere = capture("sphere", 0);
    const int centre = zipper.width / 2;
    const Agreement seam =
        agreement(zipper, sphere, centre - seamHalfWidth, centre + seamHalfWidth + 1);
    std::printf("zipper: centre column %ld of %ld differ\n", seam.differing, seam.judged);
    if (const char* keep = std::getenv("EQUIRECT_PICTURES")) {
        e2e::savePpm(zipper, std::string(keep) + "/zipper.ppm");
    }
    EXPECT_GT(seam.share(), 10 * differingShare)
        << "zipper: " << seam.differing << " of " << seam.judged;
    EXPECT_EQ(page.problems(), std::vector<std::string>()) << page.report();
}

} // namespace
