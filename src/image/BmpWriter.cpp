/*
 * Builds a BMP file as a byte vector in memory and, as a separate step, writes bytes to disk.
 * encodeBmp appends the headers and then copies the rows in reverse order, padding each one;
 * encodeBmp24 first puts the pixels into file byte order and hands them on. The sizes are taken as
 * given, so the row data must hold height times the packed row length.
 */
#include "BmpWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace icosphere {

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::size_t pixelOffset = fileHeaderSize + infoHeaderSize;
// 72 dots per inch, as pixels per metre.
constexpr std::uint32_t pixelsPerMetre = 2835;

// The low byte goes first, as BMP fields need, whatever the byte order of the host.
void putU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFFu));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFFu));
    }
}

// The fields are appended in file order, so a field's place in this list is its offset in the
// file.
void putHeaders(std::vector<unsigned char>& out, int width, int height, int bitCount,
                std::size_t imageBytes) {
    out.push_back('B');
    out.push_back('M');
    putU32(out, static_cast<std::uint32_t>(pixelOffset + imageBytes));
    putU16(out, 0);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(pixelOffset));
    putU32(out, static_cast<std::uint32_t>(infoHeaderSize));
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    putU16(out, 1); // planes
    putU16(out, static_cast<std::uint16_t>(bitCount));
    putU32(out, 0); // BI_RGB
    putU32(out, static_cast<std::uint32_t>(imageBytes));
    putU32(out, pixelsPerMetre);
    putU32(out, pixelsPerMetre);
    putU32(out, 0); // colours used
    putU32(out, 0); // important colours
}

} // namespace

std::vector<unsigned char> encodeBmp(int width, int height, int bitCount,
                                     const std::vector<unsigned char>& rows) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bitCount / 8;
    // Rounds up to a multiple of 4: a 5-pixel row at 24 bits has 15 bytes and takes 16, while a
    // 16-byte row stays 16.
    const std::size_t paddedBytes = (rowBytes + 3) / 4 * 4;
    const std::size_t imageBytes = paddedBytes * static_cast<std::size_t>(height);
    std::vector<unsigned char> out;
    out.reserve(pixelOffset + imageBytes);
    putHeaders(out, width, height, bitCount, imageBytes);
    // y is signed so that the loop can step below 0 and end; a height of 0 writes headers only.
    for (int y = height - 1; y >= 0; --y) {
        const auto row = rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
        out.resize(out.size() + paddedBytes - rowBytes, 0);
    }
    return out;
}

std::vector<unsigned char> encodeBmp24(const RgbImage& image) {
    std::vector<unsigned char> bgr(image.rgb.size());
    // Steps by whole pixels, so the size of rgb must be a multiple of 3.
    for (std::size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = image.rgb[i + 2];
        bgr[i + 1] = image.rgb[i + 1];
        bgr[i + 2] = image.rgb[i];
    }
    return encodeBmp(image.width, image.height, 24, bgr);
}

bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes buffered bytes, so a full disk may show only here. It also runs after a short
    // write, to release the stream.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace icosphere
