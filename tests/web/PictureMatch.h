// A page's picture judged beside the desktop program's: the disk's extent and the face at the
// centre. Shared by the browser tests of the web page and of the npm package's three.js adapter.
#pragma once

#include "Capture.h"
#include "ScenePixels.h"

#include <gtest/gtest.h>

#include <string>

namespace browser_match {

struct Direction {
    const char* name;
    int stepX;
    int stepY;
};
inline const Direction directions[] = {
    {"horizontal", 1, 0}, {"vertical", 0, 1}, {"diagonal", 1, 1}, {"antidiagonal", 1, -1}};

// A chord's ends are found to whole pixels, on diagonals to steps of sqrt(2).
inline constexpr double chordTolerance = 1.5;

// The disk through the window's centre has the desktop's extent in four directions.
inline void expectSameDisk(const e2e::RgbImage& web, const e2e::RgbImage& desk,
                           const std::string& what) {
    for (const Direction& d : directions) {
        const scene::Chord w =
            scene::chordThrough(web, web.width / 2, web.height / 2, d.stepX, d.stepY);
        const scene::Chord k =
            scene::chordThrough(desk, desk.width / 2, desk.height / 2, d.stepX, d.stepY);
        EXPECT_NEAR(w.backward, k.backward, chordTolerance) << what << ", " << d.name;
        EXPECT_NEAR(w.forward, k.forward, chordTolerance) << what << ", " << d.name;
    }
}

// The face at the centre is the desktop's, over most of a 9 x 9 box.
inline void expectSameCentreFace(const e2e::RgbImage& web, const e2e::RgbImage& desk,
                                 const std::string& what) {
    const int x = desk.width / 2, y = desk.height / 2;
    const scene::FaceFit deskFit =
        scene::fitFace(desk.at(x, y), scene::ambientFactor, scene::fullDiffuseFactor);
    const scene::FaceFit webFit =
        scene::fitFace(web.at(x, y), scene::ambientFactor, scene::fullDiffuseFactor);
    EXPECT_EQ(webFit.face, deskFit.face)
        << what << ": page " << scene::describe(webFit) << ", desktop " << scene::describe(deskFit);
    EXPECT_GE(scene::faceShare(web, x, y, 9, deskFit.face, scene::ambientFactor,
                               scene::fullDiffuseFactor),
              0.8)
        << what;
}

} // namespace browser_match
