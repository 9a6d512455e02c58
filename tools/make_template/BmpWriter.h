#pragma once

#include "TemplatePainter.h"

#include <string>
#include <vector>

// The image as a 24-bit uncompressed BMP: 14-byte file header, 40-byte info header, then the rows
// bottom row first (positive height), B, G, R per pixel, each row padded to a multiple of 4 bytes.
std::vector<unsigned char> encodeBmp24(const RgbImage& image);

// Writes encodeBmp24(image) to the file; false when the file cannot be written.
bool writeBmp24(const std::string& path, const RgbImage& image);
