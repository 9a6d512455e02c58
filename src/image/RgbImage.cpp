/*
 * Creates packed RGB images and reads and writes their pixels, both through the one offset formula
 * in offsetOf. Reading leaves the bounds to the caller, while writing checks them.
 */
#include "RgbImage.h"

#include <cstddef>

namespace icosphere {

namespace {

// In an image 4 wide, (1, 2) lies at (2 x 4 + 1) x 3 = 27.
std::size_t offsetOf(const RgbImage& image, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(x)) *
           3;
}

} // namespace

Rgb RgbImage::at(int x, int y) const {
    const std::size_t i = offsetOf(*this, x, y);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void RgbImage::set(int x, int y, Rgb colour) {
    if (!contains(x, y)) {
        return;
    }
    const std::size_t i = offsetOf(*this, x, y);
    rgb[i] = colour.r;
    rgb[i + 1] = colour.g;
    rgb[i + 2] = colour.b;
}

// Neither size may be negative, since the cast to size_t would make it huge.
RgbImage makeImage(int width, int height, Rgb fill) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        image.rgb[i] = fill.r;
        image.rgb[i + 1] = fill.g;
        image.rgb[i + 2] = fill.b;
    }
    return image;
}

} // namespace icosphere
