// Reading the scene off a captured window: the sphere's disk, the face a pixel shows, and
// image comparisons that leave out the ever-changing FPS figure.
#pragma once

#include "Capture.h"

#include <string>

namespace scene {

// The background is cleared to black; every sphere pixel, even unlit ink, is brighter.
bool isLit(e2e::Rgb colour);

// Rows free of overlay text in a 500-pixel-high window: the hint and counters take rows up to
// about 40 at the top, the usage line rows from about 485 at the bottom.
constexpr int sceneTop = 42;
constexpr int sceneBottom = 485; // exclusive

// Screen diameter in pixels of a ball of `radius` whose centre lies `distance` in front of the
// eye, under the 40-degree vertical field of view over `windowHeight` pixels.
double diskDiameter(double radius, double distance, int windowHeight);

// The disk's extent along a line through a pixel corner (the window's centre), in pixels: from
// the corner to the outer edge of the farthest lit pixel on each side. (stepX, stepY) is a unit
// or diagonal step; only the scene rows are looked at, and unlit gaps inside are skipped.
struct Chord {
    double backward = 0.0;
    double forward = 0.0;
};
Chord chordThrough(const e2e::RgbImage& image, int cornerX, int cornerY, int stepX, int stepY);

// A pixel explained as a template face colour under the sphere's lighting: colour = face colour
// x diffuse (ambient plus diffuse factor, the texture modulates both) + a grey highlight of at
// most 0.4 x 255, clipped at 255.
struct FaceFit {
    int face = -1;
    double diffuse = 0.0;
    double highlight = 0.0;
    double error = 0.0; // root mean square over the channels, in 8-bit units
};
// The face whose colour explains `pixel` best with a diffuse factor in [minDiffuse, maxDiffuse].
FaceFit fitFace(e2e::Rgb pixel, double minDiffuse, double maxDiffuse);
std::string describe(const FaceFit& fit);

// Shading factors of the sphere's material: ambient 0.3 x 0.5, diffuse 0.7 x 0.7, so the factor
// runs from 0.15 (facing away from the light) to 0.64 (facing it).
constexpr double ambientFactor = 0.15;
constexpr double fullDiffuseFactor = 0.64;
constexpr double maxHighlight = 0.4 * 255.0;

// Fraction of the pixels in the `size` x `size` box centred on (x, y) that fit `face` best.
double faceShare(const e2e::RgbImage& image, int x, int y, int size, int face, double minDiffuse,
                 double maxDiffuse);

// The FPS figure, redrawn about once a second, sits in the top-right corner: the right half
// of the top 20 rows.
bool inFpsCorner(const e2e::RgbImage& image, int x, int y);
// Number of pixels that differ outside the FPS corner; -1 when the sizes differ.
long differingPixels(const e2e::RgbImage& a, const e2e::RgbImage& b);

} // namespace scene
