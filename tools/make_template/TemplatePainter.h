#pragma once

#include "TemplateColors.h"

#include <icosphere/RgbImage.h>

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

void paintFaces(RgbImage& image);
void paintEdges(RgbImage& image);
// Each face's number, centred on the face's centroid, glyphs enlarged by templateNumberScale.
void paintFaceNumbers(RgbImage& image, const TextFont& font, const GlyphAtlas& atlas);
