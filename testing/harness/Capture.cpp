/*
 * Writes and reads binary PPM images, a short text header followed by raw RGB bytes, and formats a
 * colour for messages. A failed save returns false; a failed load returns an image without pixels.
 */
#include "Capture.h"

#include <cstdio>
#include <fstream>

namespace e2e {

bool savePpm(const RgbImage& image, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    const bool written =
        std::fwrite(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
    // fclose is called first so that the file is closed even after a short write. It also flushes
    // the buffer, so a full disk may show up only here.
    return std::fclose(file) == 0 && written;
}

RgbImage loadPpm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get(); // the one whitespace byte before the pixels
    RgbImage image;
    if (!file || magic != "P6" || maximum != 255 || width <= 0 || height <= 0) {
        return image;
    }
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    file.read(reinterpret_cast<char*>(image.rgb.data()),
              static_cast<std::streamsize>(image.rgb.size()));
    if (!file) {
        image.rgb.clear();
        return image;
    }
    // The size is set only once all pixels have arrived, so a truncated file leaves it untouched.
    image.width = width;
    image.height = height;
    return image;
}

std::string describe(Rgb colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

} // namespace e2e
