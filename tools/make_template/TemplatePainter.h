#pragma once

#include "TemplateColors.h"

#include <icosphere/RgbImage.h>

#include <string>
#include <vector>

class TextFont;

constexpr int templateWidth = 1024;
constexpr int templateHeight = 512;
// One step of the face net in pixels: half a face wide, one face high.
constexpr int templateStepX = 93;
constexpr int templateStepY = 161;
// Edge lines cover pixels whose centre lies closer than this to an edge (about 2 px wide).
constexpr float templateLineHalfWidth = 1.0f;
// Face numbers are drawn with the font's glyphs enlarged by this whole factor.
constexpr int templateNumberScale = 3;

// A corner of a face in net units: pixel (k * templateStepX, m * templateStepY), that is texture
// coordinate (k * 93/1024, m * 161/512) with t = 0 at the top of the image.
struct NetCorner {
    int k;
    int m;
};

// The 20 faces of the net, in the corner order of the sphere's base faces.
extern const NetCorner templateFaces[templateFaceCount][3];

// The face whose triangle holds the centre of pixel (x, y), or -1 outside the net.
int faceAtPixel(int x, int y);

// One-byte glyph coverage, rows top first; values of 128 and above are ink.
struct GlyphAtlas {
    const unsigned char* coverage;
    int width;
    int height;
};

// The program's built-in font atlas.
GlyphAtlas builtInAtlas();

// The whole template: grey background, the coloured faces, their edges and their numbers in the
// program's built-in font.
RgbImage paintTemplate();
// The same with the numbers in the given font and atlas; a font without digit glyphs leaves the
// faces unnumbered.
RgbImage paintTemplate(const TextFont& font, const GlyphAtlas& atlas);

// A point in image pixels, x to the right, y down; pixel (x, y) covers [x, x + 1) x [y, y + 1).
struct PixelPoint {
    float x;
    float y;
};

float distanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b);
// Inks the pixels whose centres lie within templateLineHalfWidth of the segment.
void paintSegment(RgbImage& image, PixelPoint a, PixelPoint b);
// The text in the given font, centred on `centre`, each atlas pixel a scale x scale block.
void drawCentredText(RgbImage& image, const TextFont& font, const GlyphAtlas& atlas,
                     const std::string& text, PixelPoint centre, int scale);

void paintFaces(RgbImage& image);
void paintEdges(RgbImage& image);
// Each face's number, centred on the face's centroid, glyphs enlarged by templateNumberScale.
void paintFaceNumbers(RgbImage& image, const TextFont& font, const GlyphAtlas& atlas);
