#pragma once

#include <cstdint>
#include <vector>

namespace icosphere {

// One 8-bit RGB colour.
struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

constexpr bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
constexpr bool operator!=(Rgb a, Rgb b) {
    return !(a == b);
}

// An 8-bit RGB image, rows top first, three bytes (R, G, B) per pixel, no row padding; (0, 0) is
// the top-left pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The pixel at (x, y), which must lie inside.
    Rgb at(int x, int y) const;
    // Pixels outside the image are ignored.
    void set(int x, int y, Rgb colour);
};

RgbImage makeImage(int width, int height, Rgb fill);

} // namespace icosphere
