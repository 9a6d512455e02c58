/*
 * Turns an RGB image into a complete PNG held in the caller's byte vector. encodePng owns the
 * libpng structs and the row pointers, while encodeRows makes the calls whose failures come back
 * as a long jump. As libpng produces output it calls appendBytes, which adds it to the vector. On
 * failure the result is false and the vector is left empty.
 */
#include "PngEncoder.h"

#include "TemplatePainter.h"

#include <png.h>

#include <csetjmp>

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// libpng reports a failure by a long jump back to the setjmp in encodeRows; nothing with a
// destructor lives between the two.
bool encodeRows(png_structp png, png_infop info, const RgbImage& image,
                std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

bool encodePng(const RgbImage& image, std::vector<unsigned char>& png) {
    png.clear();
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    // Rows are packed without padding, three bytes a pixel: at width 5, row 2 starts at byte 30.
    const auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng only reads the rows it is given.
        rows[y] = const_cast<png_bytep>(image.rgb.data() + y * rowBytes);
    }
    png_set_write_fn(writer, &png, appendBytes, noFlush);
    const bool ok = info != nullptr && encodeRows(writer, info, image, rows);
    // Reached after a libpng failure too, since encodeRows then returns false; info may be null
    // here.
    png_destroy_write_struct(&writer, &info);
    if (!ok) {
        png.clear();
    }
    return ok;
}
