#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Valid files come from BmpWriter.h. A BMP file described field by field, so that tests can build
// valid and broken files alike. The 70 fixed-offset header bytes are written first; the pixel data
// then goes at its offset (zero bytes fill any gap, and an offset below 70 lets the data cover the
// end of the header). The file ends right after the pixel data (after the header when there is
// none, wherever the offset points), unless `truncateTo` cuts it shorter.
struct BmpDescription {
    std::string signature = "BM";
    std::uint32_t headerSize = 56;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::int16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::array<std::uint32_t, 4> masks = {}; // red, green, blue, alpha at bytes 54 to 69
    std::uint32_t pixelOffset = 70;
    std::vector<unsigned char> pixelData;
    std::size_t truncateTo = SIZE_MAX;
};

std::vector<unsigned char> buildBmp(const BmpDescription& description);

// Little-endian fields written over the bytes at `at` (which must exist), for patching a file.
void putLe16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value);
void putLe32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value);

// Rows in file order, each padded with zero bytes to a multiple of 4.
std::vector<unsigned char> paddedRows(const std::vector<std::vector<unsigned char>>& rows);

// The rows concatenated without padding.
std::vector<unsigned char> packedRows(const std::vector<std::vector<unsigned char>>& rows);
