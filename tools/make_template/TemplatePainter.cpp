/*
 * Paints a flat net of twenty triangles into an RGB image and supplies the segment and text
 * drawing that the latitude-longitude grid also uses. paintTemplate starts from a grey image and
 * lays down three layers that overwrite each other: face colours, then edges, then face numbers.
 * One corner table feeds the fill test, the edges and the label positions, so the layers agree.
 * Fills are decided in exact integer half-pixel units, lines by float distance from pixel centres.
 * Text goes from laid-out glyphs to a bounding box to scaled blocks copied from the atlas.
 */
#include "TemplatePainter.h"

#include "FontData.h"
#include "TextFont.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

// The index is the face number, which also selects the colour and the printed label. Each group of
// four repeats the previous one with k raised by 2: face 0 starts at {1, 0}, face 4 at {3, 0}. The
// largest values, k = 11 and m = 3, give pixel (1023, 483), inside the 1024 x 512 image.
const NetCorner templateFaces[templateFaceCount][3] = {
    {{1, 0}, {0, 1}, {2, 1}},   {{0, 1}, {1, 2}, {2, 1}},   {{2, 1}, {1, 2}, {3, 2}},
    {{1, 2}, {2, 3}, {3, 2}},   {{3, 0}, {2, 1}, {4, 1}},   {{2, 1}, {3, 2}, {4, 1}},
    {{4, 1}, {3, 2}, {5, 2}},   {{3, 2}, {4, 3}, {5, 2}},   {{5, 0}, {4, 1}, {6, 1}},
    {{4, 1}, {5, 2}, {6, 1}},   {{6, 1}, {5, 2}, {7, 2}},   {{5, 2}, {6, 3}, {7, 2}},
    {{7, 0}, {6, 1}, {8, 1}},   {{6, 1}, {7, 2}, {8, 1}},   {{8, 1}, {7, 2}, {9, 2}},
    {{7, 2}, {8, 3}, {9, 2}},   {{9, 0}, {8, 1}, {10, 1}},  {{8, 1}, {9, 2}, {10, 1}},
    {{10, 1}, {9, 2}, {11, 2}}, {{9, 2}, {10, 3}, {11, 2}},
};

namespace {

// Points in half-pixel units, so that corners and pixel centres are both whole numbers and the
// inside test is exact.
struct HalfPoint {
    long x;
    long y;
};

HalfPoint cornerInHalfPixels(NetCorner c) {
    return {2L * templateStepX * c.k, 2L * templateStepY * c.m};
}

// Cross product of a->b and a->p: its sign tells which side of the edge p is on, and zero means
// exactly on the line through a and b.
long edgeSide(HalfPoint a, HalfPoint b, HalfPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Points on an edge count as inside, so neighbouring faces leave no gap between them.
bool faceHolds(int face, HalfPoint p) {
    const HalfPoint a = cornerInHalfPixels(templateFaces[face][0]);
    const HalfPoint b = cornerInHalfPixels(templateFaces[face][1]);
    const HalfPoint c = cornerInHalfPixels(templateFaces[face][2]);
    const long ab = edgeSide(a, b, p);
    const long bc = edgeSide(b, c, p);
    const long ca = edgeSide(c, a, p);
    // Accepting all signs alike, positive or negative, makes the test independent of the corner
    // order's winding.
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

} // namespace

namespace {

PixelPoint cornerInPixels(NetCorner c) {
    return {static_cast<float>(templateStepX * c.k), static_cast<float>(templateStepY * c.m)};
}

} // namespace

// Projects p onto the line and clamps to the segment, so beyond an end the distance is to that end
// point. a and b must differ, because the projection divides by the squared length.
float distanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    const float u = std::clamp(along, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy));
}

void paintSegment(RgbImage& image, PixelPoint a, PixelPoint b) {
    // The casts below truncate, so one pixel more than the half width is added to keep every
    // candidate in the scanned rectangle.
    const int margin = static_cast<int>(std::ceil(templateLineHalfWidth)) + 1;
    const int left = static_cast<int>(std::min(a.x, b.x)) - margin;
    const int right = static_cast<int>(std::max(a.x, b.x)) + margin;
    const int top = static_cast<int>(std::min(a.y, b.y)) - margin;
    const int bottom = static_cast<int>(std::max(a.y, b.y)) + margin;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const PixelPoint centre = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // A horizontal line at y = 161 inks rows 160 and 161, whose centres are 0.5 away; row
            // 159 is 1.5 away. Nothing is clipped here, so set also receives coordinates such as x
            // = -1 beside the net corner at x = 0.
            if (distanceToSegment(centre, a, b) < templateLineHalfWidth) {
                image.set(x, y, inkColor);
            }
        }
    }
}

namespace {

// A glyph of a laid-out string, placed in font pixels relative to the string's pen origin.
struct PlacedGlyph {
    GlyphRecord glyph;
    int left;
    int top;
};

struct Box {
    int left;
    int top;
    int right;  // exclusive
    int bottom; // exclusive
};

std::vector<PlacedGlyph> layoutText(const TextFont& font, const std::string& text) {
    std::vector<PlacedGlyph> placed;
    int pen = 0;
    int previous = -1;
    for (const char ch : text) {
        // Going through unsigned char keeps bytes above 127 as ids 128 to 255 instead of negative
        // numbers, which would also defeat the previous >= 0 test.
        const int id = static_cast<unsigned char>(ch);
        if (previous >= 0) {
            pen += font.kerningAmount(previous, id);
        }
        const GlyphRecord g = font.glyphAt(id);
        // A glyph without area, such as a blank, is not placed but still moves the pen and takes
        // part in kerning.
        if (g.width > 0 && g.height > 0) {
            placed.push_back({g, pen + g.xoffset, g.yoffset});
        }
        pen += g.xadvance;
        previous = id;
    }
    return placed;
}

// Needs at least one glyph, since it reads front(); drawCentredText returns early for an empty
// layout.
Box boundsOf(const std::vector<PlacedGlyph>& placed) {
    Box box = {placed.front().left, placed.front().top, placed.front().left, placed.front().top};
    for (const PlacedGlyph& p : placed) {
        box.left = std::min(box.left, p.left);
        box.top = std::min(box.top, p.top);
        box.right = std::max(box.right, p.left + p.glyph.width);
        box.bottom = std::max(box.bottom, p.top + p.glyph.height);
    }
    return box;
}

bool atlasInked(const GlyphAtlas& atlas, int x, int y) {
    // A glyph rectangle that reaches past the atlas reads as blank there instead of indexing
    // outside the coverage data.
    if (x < 0 || y < 0 || x >= atlas.width || y >= atlas.height) {
        return false;
    }
    return atlas.coverage[static_cast<std::size_t>(y) * atlas.width + x] >= 128;
}

void fillBlock(RgbImage& image, int x, int y, int size) {
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            image.set(x + dx, y + dy, inkColor);
        }
    }
}

// Copies the glyph's inked atlas pixels, each as a scale x scale block, to the image position of
// its top-left corner.
void blitGlyph(RgbImage& image, const GlyphAtlas& atlas, const GlyphRecord& g, int originX,
               int originY, int scale) {
    for (int gy = 0; gy < g.height; ++gy) {
        for (int gx = 0; gx < g.width; ++gx) {
            if (atlasInked(atlas, g.x + gx, g.y + gy)) {
                fillBlock(image, originX + gx * scale, originY + gy * scale, scale);
            }
        }
    }
}

} // namespace

void drawCentredText(RgbImage& image, const TextFont& font, const GlyphAtlas& atlas,
                     const std::string& text, PixelPoint centre, int scale) {
    const std::vector<PlacedGlyph> placed = layoutText(font, text);
    if (placed.empty()) {
        return;
    }
    // Centring uses the ink rectangles, not the pen advances, so side bearings and the glyphs'
    // height in the line do not shift the text. A 6 x 11 glyph at scale 3 centred on (93, 107.33)
    // starts at (84, 91).
    const Box box = boundsOf(placed);
    const float halfWidth = 0.5f * static_cast<float>((box.right - box.left) * scale);
    const float halfHeight = 0.5f * static_cast<float>((box.bottom - box.top) * scale);
    const int originX = static_cast<int>(std::lround(centre.x - halfWidth));
    const int originY = static_cast<int>(std::lround(centre.y - halfHeight));
    for (const PlacedGlyph& p : placed) {
        // Subtracting the box corner before scaling puts the leftmost and topmost glyph edges
        // exactly on the origin.
        blitGlyph(image, atlas, p.glyph, originX + (p.left - box.left) * scale,
                  originY + (p.top - box.top) * scale, scale);
    }
}

namespace {

PixelPoint faceCentroid(int face) {
    PixelPoint sum = {0.0f, 0.0f};
    for (const NetCorner& c : templateFaces[face]) {
        const PixelPoint p = cornerInPixels(c);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / 3.0f, sum.y / 3.0f};
}

// The pixels whose centres can lie in the face, within the image.
Box faceBounds(int face, const RgbImage& image) {
    // Starts inverted so that the first corner sets every side. Face 0 spans x 0 to 186 and y 0 to
    // 161, which gives left 0, top 0, right 187 and bottom 162 after the one-pixel margin and the
    // clamp.
    Box box = {image.width, image.height, 0, 0};
    for (const NetCorner& c : templateFaces[face]) {
        box.left = std::min(box.left, templateStepX * c.k - 1);
        box.top = std::min(box.top, templateStepY * c.m - 1);
        box.right = std::max(box.right, templateStepX * c.k + 1);
        box.bottom = std::max(box.bottom, templateStepY * c.m + 1);
    }
    return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, image.width),
            std::min(box.bottom, image.height)};
}

} // namespace

int faceAtPixel(int x, int y) {
    const HalfPoint centre = {2L * x + 1, 2L * y + 1};
    // The lowest face number wins on a shared edge: the centre of pixel (139, 241) lies exactly
    // between faces 1 and 2, and the result is 1.
    for (int face = 0; face < templateFaceCount; ++face) {
        if (faceHolds(face, centre)) {
            return face;
        }
    }
    return -1;
}

// Each face over its own bounding box only, the last face first, so that a pixel on an edge two
// faces share ends with the lower-numbered one, as faceAtPixel gives it. Asking faceAtPixel
// about every pixel made make_template take 53 ms in all instead of 25 ms; the page paints the
// template before its program starts.
void paintFaces(RgbImage& image) {
    for (int face = templateFaceCount - 1; face >= 0; --face) {
        const Box box = faceBounds(face, image);
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (faceHolds(face, {2L * x + 1, 2L * y + 1})) {
                    image.set(x, y, faceColors[face]);
                }
            }
        }
    }
}

void paintEdges(RgbImage& image) {
    for (const auto& face : templateFaces) {
        for (int i = 0; i < 3; ++i) {
            // The modulo closes the triangle from corner 2 back to corner 0. Edges shared by two
            // faces are painted twice in the same ink, with no visible effect.
            paintSegment(image, cornerInPixels(face[i]), cornerInPixels(face[(i + 1) % 3]));
        }
    }
}

void paintFaceNumbers(RgbImage& image, const TextFont& font, const GlyphAtlas& atlas) {
    for (int face = 0; face < templateFaceCount; ++face) {
        drawCentredText(image, font, atlas, std::to_string(face), faceCentroid(face),
                        templateNumberScale);
    }
}

// The result only points at the built-in coverage data; nothing is copied.
GlyphAtlas builtInAtlas() {
    return {fontAtlas, fontAtlasWidth, fontAtlasHeight};
}

RgbImage paintTemplate(const TextFont& font, const GlyphAtlas& atlas) {
    RgbImage image = makeImage(templateWidth, templateHeight, backgroundColor);
    // The order matters: the fill would cover edges and numbers painted before it.
    paintFaces(image);
    paintEdges(image);
    paintFaceNumbers(image, font, atlas);
    return image;
}

RgbImage paintTemplate() {
    // Parsing the description needs no GL context.
    TextFont font;
    // The glyph lookups made while drawing the numbers depend on this description, so it is parsed
    // before painting.
    font.parseDescription(fontDescription, fontDescriptionLength);
    return paintTemplate(font, builtInAtlas());
}
