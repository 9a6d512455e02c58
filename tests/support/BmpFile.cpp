/*
 * Turns top-down pixel rows into a bottom-up BMP by way of buildBmp, and moves whole files between
 * disk and memory. Failures to open or write are reported through return values, not exceptions or
 * messages.
 */
#include "BmpFile.h"

#include "BmpBuilder.h"

#include <cstdio>

std::vector<unsigned char> makeBmp(int width, int height, int bitCount,
                                   const std::vector<unsigned char>& rows) {
    // Unpadded length: 3 pixels at 24 bits take 9 bytes, which paddedRows later extends to 12.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bitCount / 8;
    std::vector<std::vector<unsigned char>> fileRows;
    for (int y = height - 1; y >= 0; --y) {
        const auto begin = rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        fileRows.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    BmpDescription description;
    description.width = width;
    description.height = height;
    description.bitCount = static_cast<std::int16_t>(bitCount);
    description.pixelData = paddedRows(fileRows);
    return buildBmp(description);
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return bytes;
    }
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(f);
    return bytes;
}

std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    // Each byte is widened to unsigned before shifting; as a promoted int, a top byte of 128 or
    // more would overflow when shifted by 24.
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}
