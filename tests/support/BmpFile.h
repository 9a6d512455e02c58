#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small uncompressed BMP files for tests. `rows` holds the image top row first, each row packed
// (width x bytes per pixel); the file stores them bottom row first (positive height) with rows
// padded to 4 bytes, as most BMP files do. BmpBuilder.h describes any other file.
std::vector<unsigned char> makeBmp(int width, int height, int bitCount,
                                   const std::vector<unsigned char>& rows);
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
// The whole file; empty when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path);
// The little-endian 32-bit value at `offset` (which must leave four bytes).
std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t offset);
