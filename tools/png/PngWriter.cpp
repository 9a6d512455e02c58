/*
 * Both routes, to a file and to memory, describe the pixels in a fresh png_image, let libpng
 * compress them, and pass a refusal to one helper that fills the error text.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstring>

using icosphere::RgbImage;

namespace {

png_image describe(const RgbImage& image) {
    png_image png;
    // libpng requires the opaque pointer to be null and the version set before a write.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png;
}

bool failed(png_image& png, std::string& error) {
    // The result is false so that callers can return it directly.
    error = png.message[0] != '\0' ? png.message : "libpng failed";
    png_image_free(&png);
    return false;
}

} // namespace

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    png_image png = describe(image);
    // Stride 0 means unpadded rows, so a 2x2 image needs 12 bytes in rgb.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr)) {
        return failed(png, error);
    }
    return true;
}

bool encodePng(const RgbImage& image, std::vector<unsigned char>& out, std::string& error) {
    png_image png = describe(image);
    png_alloc_size_t size = 0;
    // The first call only measures; the second writes into a buffer of that size.
    if (!png_image_write_get_memory_size(png, size, 0, image.rgb.data(), 0, nullptr)) {
        return failed(png, error);
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
        return failed(png, error);
    }
    // size now holds the bytes actually written.
    out.resize(size);
    return true;
}
