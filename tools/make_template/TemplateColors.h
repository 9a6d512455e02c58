#pragma once

#include <icosphere/RgbImage.h>

// The tool paints with the image library's colour and image types.
using icosphere::makeImage;
using icosphere::Rgb;
using icosphere::RgbImage;

// The colours of the sphere's template texture. Each face has its own hue and brightness so that
// faces stay told apart under the sphere's lighting; neighbouring faces on the sphere got the most
// different of them.
constexpr int templateFaceCount = 20;

// Indexed by face number (the order of the sphere's base faces).
constexpr Rgb faceColors[templateFaceCount] = {
    {255, 129, 115}, // 0 salmon
    {199, 115, 255}, // 1 lilac
    {255, 128, 0},   // 2 orange
    {0, 107, 178},   // 3 sea blue
    {65, 217, 217},  // 4 turquoise
    {0, 255, 0},     // 5 green
    {178, 0, 71},    // 6 crimson
    {112, 140, 0},   // 7 olive
    {255, 229, 0},   // 8 yellow
    {0, 65, 217},    // 9 blue
    {115, 255, 157}, // 10 mint
    {255, 0, 26},    // 11 red
    {0, 140, 84},    // 12 forest green
    {255, 0, 179},   // 13 pink
    {255, 199, 115}, // 14 apricot
    {230, 0, 255},   // 15 violet
    {76, 0, 255},    // 16 indigo
    {140, 63, 133},  // 17 plum
    {36, 178, 0},    // 18 leaf green
    {140, 81, 21},   // 19 brown
};

// Everything outside the net of faces.
constexpr Rgb backgroundColor = {128, 128, 128};
// Face edges and face numbers.
constexpr Rgb inkColor = {20, 20, 20};
