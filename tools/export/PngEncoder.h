// PNG encoding of the template texture, through libpng.
#pragma once

#include <vector>

struct RgbImage;

// The image as a complete PNG file (8-bit RGB, rows top first). False when libpng fails.
bool encodePng(const RgbImage& image, std::vector<unsigned char>& png);
