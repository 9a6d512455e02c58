#pragma once

#include "RgbImage.h"

#include <string>
#include <vector>

namespace icosphere {

// Uncompressed BMP files as BmpReader reads them: a 14-byte file header and a 40-byte info
// header (BI_RGB, 72 dpi, no palette), then the rows bottom row first (positive height), each
// padded with zeros to a multiple of 4 bytes.

// `rows` holds the image top row first, each row packed (width x bitCount / 8 bytes) in file
// byte order (B, G, R[, A] for 24 and 32 bits).
std::vector<unsigned char> encodeBmp(int width, int height, int bitCount,
                                     const std::vector<unsigned char>& rows);

// The image as a 24-bit file.
std::vector<unsigned char> encodeBmp24(const RgbImage& image);

// Writes the bytes to the file; false when it cannot be written in full.
bool writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace icosphere
