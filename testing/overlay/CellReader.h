// Reads text drawn with the built-in monospaced font back out of a captured window image.
//
// Each glyph owns one cell of the font's advance (10 pixels) along the baseline. A cell is read
// by comparing its "ink" (pixels close to the text colour) with the ink every printable glyph
// would leave there, taken straight from the atlas bits; the best match wins. Positions are the
// ones the program hands to drawText: pen on the baseline, window coordinates, y up.
#pragma once

#include "Capture.h"
#include "TextFont.h"

#include <string>
#include <vector>

namespace overlay {

// A pen position on a text baseline, in window coordinates (origin bottom-left, y up).
struct Pen {
    int x = 0;
    int y = 0;
};

class CellReader {
public:
    CellReader();

    int advance() const { return advance_; } // every glyph's advance: the cell width
    int base() const { return base_; }       // baseline to the top of the line

    // Reads `cells` glyphs from `pen` rightwards. A cell matched by no glyph gives '?'.
    std::string read(const e2e::RgbImage& image, Pen pen, int cells, e2e::Rgb colour) const;
    // Reads the text whose last advance ends at x = `endX`: `cells` cells to the left of it,
    // leading blanks dropped. `cells` must cover the longest text expected there.
    std::string readEndingAt(const e2e::RgbImage& image, int endX, int baselineY, int cells,
                             e2e::Rgb colour) const;

    // Whether glyph `id` drawn at `pen` leaves ink on window pixel (x, y).
    bool inks(int id, Pen pen, int x, int y) const;

private:
    struct Glyph {
        int id = 0;
        std::vector<bool> ink; // gridWidth_ x gridHeight_, rows bottom first
    };

    void addGlyph(int id, const GlyphRecord& record);
    const Glyph* glyph(int id) const;
    bool glyphInks(const Glyph* glyph, Pen pen, int x, int y) const;
    int mismatches(const e2e::RgbImage& image, Pen pen, const Glyph* candidate,
                   const Glyph* previous, e2e::Rgb colour) const;

    int advance_ = 0;
    int base_ = 0;
    // The box every glyph's rectangle fits in, relative to the pen: x from gridLeft_, y (up) from
    // gridBottom_.
    int gridLeft_ = 0;
    int gridBottom_ = 0;
    int gridWidth_ = 0;
    int gridHeight_ = 0;
    std::vector<Glyph> glyphs_; // printable ASCII, space first
};

// A glyph quad in window coordinates, y up: x from left to right, y from bottom to top.
struct Quad {
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;
};

// The quads drawText puts down for `text` with its first pen position at `pen`, one a glyph.
std::vector<Quad> glyphQuads(Pen pen, const std::string& text);

// A pixel counts as ink when every channel is within this distance of the text colour.
bool isInk(e2e::Rgb pixel, e2e::Rgb colour);

// Draws text into an image of a window as the program's renderer does, independently of the
// reader: each glyph quad from glyphQuads, its pixel centres sampled from the atlas
// at the interpolated texture coordinate (nearest texel), ink opaque in `colour`.
void drawText(e2e::RgbImage& image, Pen pen, const std::string& text, e2e::Rgb colour);

} // namespace overlay
