/*
 * Measures rendered images: how far the lit shape reaches from a corner, which template face
 * colour best explains a pixel, and how many pixels differ between two pictures. Face matching
 * models a pixel as a face colour scaled by a diffuse factor plus an equal highlight on all
 * channels, clipped at 255. It searches faces and diffuse factors by brute force and solves for
 * the highlight directly.
 */
#include "ScenePixels.h"

#include "TemplateColors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scene {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double halfFieldOfView = 20.0 * pi / 180.0;

// The pixel `k` steps from the corner along the step; a negative step starts on the pixel
// before the corner, so that both sides begin next to it.
int pixelCoordinate(int corner, int step, int k) {
    // From corner 250, step 1 starts at pixel 250 and step -1 at pixel 249.
    return corner + k * step - (step < 0 ? 1 : 0);
}

// Walks until it leaves the image or the rows from sceneTop up to sceneBottom, remembering the
// last lit pixel, so dark gaps inside the shape do not cut the extent short. The step must not be
// (0, 0), or the walk would never end.
double farthestLitExtent(const e2e::RgbImage& image, int cornerX, int cornerY, int stepX,
                         int stepY) {
    const double stepLength = std::hypot(stepX, stepY);
    double extent = 0.0;
    for (int k = 0;; ++k) {
        const int x = pixelCoordinate(cornerX, stepX, k);
        const int y = pixelCoordinate(cornerY, stepY, k);
        if (!image.contains(x, y) || y < sceneTop || y >= sceneBottom) {
            return extent;
        }
        if (isLit(image.at(x, y))) {
            // Measures to the far side of the pixel: a diagonal step with k = 99 gives 100 x
            // 1.414, about 141.4.
            extent = (k + 1) * stepLength;
        }
    }
}

double channel(uint8_t value) {
    return static_cast<double>(value);
}

// Best highlight and error for one face colour at one diffuse factor.
FaceFit fitAt(const double pixel[3], const ::Rgb& colour, int face, double diffuse) {
    const double base[3] = {channel(colour.r) * diffuse, channel(colour.g) * diffuse,
                            channel(colour.b) * diffuse};
    // Channels at 255 may have been clipped, so they do not say how strong the highlight is.
    double sum = 0.0;
    int counted = 0;
    for (int c = 0; c < 3; ++c) {
        if (pixel[c] < 255.0) {
            sum += pixel[c] - base[c];
            ++counted;
        }
    }
    // The mean leftover is the least-squares highlight for the counted channels. Base (100, 50, 0)
    // and pixel (120, 70, 20) leave 20 each, hence highlight 20 if maxHighlight allows it, and
    // error 0.
    const double highlight = counted > 0 ? std::clamp(sum / counted, 0.0, maxHighlight) : 0.0;
    double squares = 0.0;
    for (int c = 0; c < 3; ++c) {
        // Clipped like the pixel itself, so a saturated channel adds no error when the model also
        // overshoots 255.
        const double predicted = std::min(255.0, base[c] + highlight);
        squares += (predicted - pixel[c]) * (predicted - pixel[c]);
    }
    return {face, diffuse, highlight, std::sqrt(squares / 3.0)};
}

} // namespace

bool isLit(e2e::Rgb colour) {
    return colour.r > 0 || colour.g > 0 || colour.b > 0;
}

// Uses the tangent line to the sphere, which makes the disk larger than radius / distance alone
// would. Radius 1 at distance 4 in a 500-pixel window gives about 355 pixels. The distance must be
// at least the radius.
double diskDiameter(double radius, double distance, int windowHeight) {
    const double silhouetteAngle = std::asin(radius / distance);
    return windowHeight * std::tan(silhouetteAngle) / std::tan(halfFieldOfView);
}

Chord chordThrough(const e2e::RgbImage& image, int cornerX, int cornerY, int stepX, int stepY) {
    Chord chord;
    chord.forward = farthestLitExtent(image, cornerX, cornerY, stepX, stepY);
    chord.backward = farthestLitExtent(image, cornerX, cornerY, -stepX, -stepY);
    return chord;
}

FaceFit fitFace(e2e::Rgb pixel, double minDiffuse, double maxDiffuse) {
    const double observed[3] = {channel(pixel.r), channel(pixel.g), channel(pixel.b)};
    FaceFit best;
    // Larger than any real error, so the first candidate replaces it; it remains only if the
    // diffuse range is empty.
    best.error = 1e9;
    constexpr double diffuseStep = 0.0025;
    for (int face = 0; face < templateFaceCount; ++face) {
        // The small tolerance keeps rounding in the repeated additions from dropping maxDiffuse
        // itself.
        for (double diffuse = minDiffuse; diffuse <= maxDiffuse + 1e-9; diffuse += diffuseStep) {
            const FaceFit fit = fitAt(observed, faceColors[face], face, diffuse);
            // Strict comparison: on a tie the lower face index, then the lower diffuse factor,
            // wins.
            if (fit.error < best.error) {
                best = fit;
            }
        }
    }
    return best;
}

std::string describe(const FaceFit& fit) {
    char text[128];
    std::snprintf(text, sizeof text, "face %d (diffuse %.3f, highlight %.1f, error %.1f)", fit.face,
                  fit.diffuse, fit.highlight, fit.error);
    return text;
}

double faceShare(const e2e::RgbImage& image, int x, int y, int size, int face, double minDiffuse,
                 double maxDiffuse) {
    int matching = 0;
    int total = 0;
    // Both ends are included, so sizes 4 and 5 both cover 5 x 5 pixels.
    for (int dy = -size / 2; dy <= size / 2; ++dy) {
        for (int dx = -size / 2; dx <= size / 2; ++dx) {
            ++total;
            if (fitFace(image.at(x + dx, y + dy), minDiffuse, maxDiffuse).face == face) {
                ++matching;
            }
        }
    }
    return static_cast<double>(matching) / total;
}

bool inFpsCorner(const e2e::RgbImage& image, int x, int y) {
    return y < 20 && x >= image.width / 2;
}

long differingPixels(const e2e::RgbImage& a, const e2e::RgbImage& b) {
    // -1 marks images that cannot be compared, so test for 0 rather than for a small count when
    // expecting equality.
    if (a.width != b.width || a.height != b.height) {
        return -1;
    }
    long count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!inFpsCorner(a, x, y) && a.at(x, y) != b.at(x, y)) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace scene
