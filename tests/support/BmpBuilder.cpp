/*
 * Assembles a BMP in memory from separately chosen header fields, without checking that they
 * agree, so a test can ask for a contradictory file. buildBmp fills a zeroed buffer through the
 * little-endian writers, lays the pixel data over it and cuts the result to length last. The two
 * row helpers produce bytes that a caller can use as that pixel data.
 */
#include "BmpBuilder.h"

#include <algorithm>

void putLe16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<unsigned char>(value);
    out[at + 1] = static_cast<unsigned char>(value >> 8);
}

// Low half first: 0x11223344 is stored as 44 33 22 11.
void putLe32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    putLe16(out, at, value);
    putLe16(out, at + 2, value >> 16);
}

std::vector<unsigned char> buildBmp(const BmpDescription& description) {
    // Without pixel data the offset may point anywhere, even past the end of the file.
    const std::size_t fileSize =
        description.pixelData.empty() ? 70 : description.pixelOffset + description.pixelData.size();
    // At least 70 bytes, so the header writes below stay in bounds even when the file is shorter.
    // Three pixel bytes at offset 54 make a 57-byte file, built in 70 and cut at the end.
    std::vector<unsigned char> out(std::max<std::size_t>(fileSize, 70), 0);
    for (std::size_t i = 0; i < description.signature.size() && i < 2; ++i) {
        out[i] = static_cast<unsigned char>(description.signature[i]);
    }
    // The size before truncateTo applies, so a truncated file still claims its full length.
    putLe32(out, 2, static_cast<std::uint32_t>(fileSize));
    putLe32(out, 10, description.pixelOffset);
    putLe32(out, 14, description.headerSize);
    putLe32(out, 18, static_cast<std::uint32_t>(description.width));
    putLe32(out, 22, static_cast<std::uint32_t>(description.height));
    putLe16(out, 26, 1);
    putLe16(out, 28, static_cast<std::uint16_t>(description.bitCount));
    putLe32(out, 30, description.compression);
    putLe32(out, 34, static_cast<std::uint32_t>(description.pixelData.size()));
    for (std::size_t i = 0; i < description.masks.size(); ++i) {
        putLe32(out, 54 + 4 * i, description.masks[i]);
    }
    std::copy(description.pixelData.begin(), description.pixelData.end(),
              out.begin() + description.pixelOffset);
    out.resize(std::min(fileSize, description.truncateTo));
    return out;
}

std::vector<unsigned char> paddedRows(const std::vector<std::vector<unsigned char>>& rows) {
    std::vector<unsigned char> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // The outer remainder turns a padding of 4 into 0: a 3-byte row gains 1 byte, an 8-byte
        // row none.
        out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
    }
    return out;
}

std::vector<unsigned char> packedRows(const std::vector<std::vector<unsigned char>>& rows) {
    std::vector<unsigned char> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}
