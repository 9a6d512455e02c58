#pragma once

#include <icosphere/RgbImage.h>

#include <string>
#include <vector>

// 8-bit RGB PNG files through libpng's simplified API. Each returns false and sets `error` (one
// line) when libpng refuses the image or the file cannot be written.
bool writePng(const std::string& path, const icosphere::RgbImage& image, std::string& error);
bool encodePng(const icosphere::RgbImage& image, std::vector<unsigned char>& out,
               std::string& error);
