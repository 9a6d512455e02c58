// A sphere with the latitude-longitude grid judged beside THREE.SphereGeometry(1, 256, 128) with
// the same texture from the same view: the disk's extent, and the pictures away from the outline,
// the seam's column included. Shared by the browser tests of the npm package's equirect mapping
// and of the exporter's equirect GLB.
#pragma once

#include "BrowserPage.h"
#include "PictureMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace equirect_match {

// The pictures are judged at least this far inside both outlines, where the two polygons'
// slightly different silhouettes leave no background pixel.
inline constexpr int outlineMargin = 3;
// Two pictures agree at a pixel when no channel differs by more than this: the two meshes
// interpolate the uv over different flat triangles, which moves a line's edge by a fraction of
// a pixel, never a colour.
inline constexpr int pixelTolerance = 48;
// ... and agree as pictures when at most this share of the judged pixels differ more (measured
// in chromium's SwiftShader: none at the equator, 26 of 94,565 at the pole).
inline constexpr double differingShare = 0.01;
// The seam's column (u = 0 at the centre of view 0), 11 pixels wide: a zipper fills it.
inline constexpr int seamHalfWidth = 5;

inline bool inside(const e2e::RgbImage& image, int x, int y) {
    const icosphere::Rgb c = image.at(x, y);
    return c.r > 6 || c.g > 6 || c.b > 6;
}

inline bool deepInside(const e2e::RgbImage& image, int x, int y) {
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
inline Agreement agreement(const e2e::RgbImage& a, const e2e::RgbImage& b, int left, int right) {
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

inline Agreement wholeAgreement(const e2e::RgbImage& a, const e2e::RgbImage& b) {
    return agreement(a, b, 0, a.width);
}

// The centre column, where view 0 faces the seam.
inline Agreement seamAgreement(const e2e::RgbImage& a, const e2e::RgbImage& b) {
    const int centre = a.width / 2;
    return agreement(a, b, centre - seamHalfWidth, centre + seamHalfWidth + 1);
}

// The page's views (its query's view=N): the equator at four longitudes, then a pole.
struct View {
    int number;
    const char* name;
};
inline const View views[] = {{0, "the seam (180 W)"},
                             {1, "90 W"},
                             {2, "the prime meridian"},
                             {3, "90 E"},
                             {4, "the north pole"}};

// The page's picture of `geometry` (its query's geometry=NAME) from view `number`.
inline e2e::RgbImage capture(web::BrowserPage& page, const std::string& geometry, int number) {
    const std::string query = "?geometry=" + geometry + "&view=" + std::to_string(number);
    EXPECT_TRUE(page.open(query) && page.waitForFrames(2)) << page.report();
    return page.capture();
}

// `ours` is SphereGeometry's picture `theirs` from `view`: the same disk, and the same picture
// over the whole disk and over the centre column.
inline void expectSamePicture(const e2e::RgbImage& ours, const e2e::RgbImage& theirs,
                              const View& view) {
    browser_match::expectSameDisk(ours, theirs, view.name);
    const Agreement whole = wholeAgreement(ours, theirs);
    EXPECT_GT(whole.judged, 80000) << view.name;
    EXPECT_LE(whole.share(), differingShare)
        << view.name << ": " << whole.differing << " of " << whole.judged << " pixels differ";
    const Agreement seam = seamAgreement(ours, theirs);
    std::printf("%s: %ld of %ld pixels differ, centre column %ld of %ld\n", view.name,
                whole.differing, whole.judged, seam.differing, seam.judged);
    EXPECT_LE(seam.share(), differingShare)
        << view.name << ", centre column: " << seam.differing << " of " << seam.judged;
}

} // namespace equirect_match
