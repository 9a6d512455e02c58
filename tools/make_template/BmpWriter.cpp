/*
 * Builds a whole BMP file in memory and writes it in one go. encodeBmp24 computes the padded sizes
 * first, because the headers state them before any pixel follows, then appends the headers and the
 * rows to one growing buffer.
 */
#include "BmpWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::size_t pixelOffset = fileHeaderSize + infoHeaderSize;
// 72 dots per inch, as pixels per metre.
constexpr std::uint32_t pixelsPerMetre = 2835;

// BMP numbers are little-endian; shifting bytes out gives that order on any host.
void putU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFFu));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFFu));
    }
}

// Rounds three bytes per pixel up to a multiple of 4: width 5 needs 15 bytes and gets 16.
std::size_t paddedRowBytes(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

// The order of these calls is the file layout; each field's width matters, as a wrong one shifts
// all that follow.
void putHeaders(std::vector<unsigned char>& out, const RgbImage& image, std::size_t imageBytes) {
    out.push_back('B');
    out.push_back('M');
    putU32(out, static_cast<std::uint32_t>(pixelOffset + imageBytes));
    putU16(out, 0);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(pixelOffset));
    putU32(out, static_cast<std::uint32_t>(infoHeaderSize));
    putU32(out, static_cast<std::uint32_t>(image.width));
    putU32(out, static_cast<std::uint32_t>(image.height));
    putU16(out, 1);  // planes
    putU16(out, 24); // bits per pixel
    putU32(out, 0);  // BI_RGB
    putU32(out, static_cast<std::uint32_t>(imageBytes));
    putU32(out, pixelsPerMetre);
    putU32(out, pixelsPerMetre);
    putU32(out, 0); // colours used
    putU32(out, 0); // important colours
}

} // namespace

std::vector<unsigned char> encodeBmp24(const RgbImage& image) {
    const std::size_t rowBytes = paddedRowBytes(image.width);
    const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(image.height);
    std::vector<unsigned char> out;
    out.reserve(pixelOffset + imageBytes);
    putHeaders(out, image, imageBytes);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = pixelAt(image, x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        // Fills the row with zeros up to rowBytes, counted from rowStart; a width divisible by 4
        // needs none.
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

bool writeBmp24(const std::string& path, const RgbImage& image) {
    const std::vector<unsigned char> bytes = encodeBmp24(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so fclose can fail after a good fwrite.
    // It runs after a short write too, which releases the file.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
