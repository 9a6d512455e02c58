/*
 * Reads and writes single pixels of a packed RGB buffer, dumps it as a PPM file and formats a
 * colour for messages.
 */
#include "RgbImage.h"

#include <cstdio>

namespace e2e {

Rgb RgbImage::at(int x, int y) const {
    // Coordinates must satisfy contains(), as nothing is checked here. In an image 4 pixels wide,
    // (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return {data[offset], data[offset + 1], data[offset + 2]};
}

void RgbImage::set(int x, int y, Rgb colour) {
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    data[offset] = colour.r;
    data[offset + 1] = colour.g;
    data[offset + 2] = colour.b;
}

bool RgbImage::savePpm(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose comes first so the file is closed even after a short write; its flush can fail too.
    return std::fclose(file) == 0 && written;
}

std::string describe(Rgb colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

} // namespace e2e
