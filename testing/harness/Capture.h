// A captured window image: the image library's 8-bit RGB image, top row first; (0, 0) is the
// top-left pixel of the window's client area.
#pragma once

#include <icosphere/RgbImage.h>

#include <string>

namespace e2e {

using icosphere::Rgb;
using icosphere::RgbImage;

// Binary PPM (P6), for looking at a failing capture.
bool savePpm(const RgbImage& image, const std::string& path);
// A binary PPM of 8-bit samples as savePpm writes it; an empty image when it is anything else.
RgbImage loadPpm(const std::string& path);

std::string describe(Rgb colour); // "(r, g, b)"

} // namespace e2e
