// A captured window image: 8-bit RGB, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data; // width * height * 3 bytes, rows top first

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // (0, 0) is the top-left pixel of the window's client area.
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);
    // Binary PPM (P6), for looking at a failing capture.
    bool savePpm(const std::string& path) const;
};

std::string describe(Rgb colour); // "(r, g, b)"

} // namespace e2e
