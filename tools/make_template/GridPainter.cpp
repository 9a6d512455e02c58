#include "GridPainter.h"

#include "FontData.h"
#include "TextFont.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int labelScale = 2;
constexpr float pixelsPerDegree = static_cast<float>(gridWidth) / 360.0f;

float columnOf(int longitude) {
    return static_cast<float>(longitude + 180) * pixelsPerDegree;
}
float rowOf(int latitude) {
    return static_cast<float>(90 - latitude) * pixelsPerDegree;
}

// "150W", "0", "30E", "180"; "60N", "0", "30S".
std::string degreesText(int degrees, char positive, char negative) {
    if (degrees == 0 || std::abs(degrees) == 180) {
        return std::to_string(std::abs(degrees));
    }
    return std::to_string(std::abs(degrees)) + (degrees > 0 ? positive : negative);
}

// A line two pixels wide, or four for the equator and the prime meridian, which orient the image
// at a glance.
void paintLine(RgbImage& image, PixelPoint a, PixelPoint b, bool bold) {
    paintSegment(image, a, b);
    if (bold) {
        const bool vertical = a.x == b.x;
        const PixelPoint shift = {vertical ? 1.5f : 0.0f, vertical ? 0.0f : 1.5f};
        paintSegment(image, {a.x - shift.x, a.y - shift.y}, {b.x - shift.x, b.y - shift.y});
        paintSegment(image, {a.x + shift.x, a.y + shift.y}, {b.x + shift.x, b.y + shift.y});
    }
}

} // namespace

Rgb gridCellColor(int column, int row) {
    // Steps of 3 across and 7 down, modulo 20: no two neighbouring cells share a colour.
    return faceColors[(3 * column + 7 * row) % templateFaceCount];
}

RgbImage paintLatLongGrid() {
    RgbImage image = makeImage(gridWidth, gridHeight, backgroundColor);
    constexpr int cellPixels = gridCellDegrees * gridWidth / 360;
    for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            image.set(x, y, gridCellColor(x / cellPixels, y / cellPixels));
        }
    }
    // Meridians from 180 W to 180 E (both image edges: u = 0 and u = 1), parallels between the
    // poles.
    for (int longitude = -180; longitude <= 180; longitude += gridCellDegrees) {
        paintLine(image, {columnOf(longitude), 0.0f},
                  {columnOf(longitude), static_cast<float>(gridHeight)}, longitude == 0);
    }
    for (int latitude = 90 - gridCellDegrees; latitude > -90; latitude -= gridCellDegrees) {
        paintLine(image, {0.0f, rowOf(latitude)}, {static_cast<float>(gridWidth), rowOf(latitude)},
                  latitude == 0);
    }

    TextFont font;
    font.parseDescription(fontDescription, fontDescriptionLength);
    const GlyphAtlas atlas = builtInAtlas();
    // Each meridian's longitude in the middle of the cells north and south of the equator; each
    // parallel's latitude halfway between the meridians, in every other column.
    for (int longitude = -150; longitude <= 180; longitude += gridCellDegrees) {
        for (int latitude : {45, -45}) {
            // 180 stands at the left edge, beside the line, not cut in two by the seam.
            const float x = longitude == 180 ? columnOf(-180) + 24.0f : columnOf(longitude);
            drawCentredText(image, font, atlas, degreesText(longitude, 'E', 'W'),
                            {x, rowOf(latitude)}, labelScale);
        }
    }
    for (int latitude = 60; latitude >= -60; latitude -= gridCellDegrees) {
        for (int longitude = -165; longitude < 180; longitude += 2 * gridCellDegrees) {
            drawCentredText(image, font, atlas, degreesText(latitude, 'N', 'S'),
                            {columnOf(longitude), rowOf(latitude)}, labelScale);
        }
    }
    return image;
}
