#pragma once

#include "GlyphRaster.h"

#include <vector>

// A rectangle in text-line coordinates: left from the pen position, top from the line top.
struct LineBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One glyph as the atlas holds it: its rectangle in the atlas, where that rectangle is drawn
// relative to the pen and the line top, and its width × height pixels (0 or 255).
struct GlyphCell {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    bool placed = false; // x and y are fixed
    std::vector<unsigned char> pixels;
};

// The ink drawn into box as near to its own position as it fits: of all shifts, the one that
// keeps the most ink, then the smallest move. Ink that still falls outside is dropped.
std::vector<unsigned char> placeInk(const InkBitmap& ink, const LineBox& box);

// Gives every cell that is not placed yet a position in the atlas, keeping spacing pixels
// between any two rectangles; placed cells keep theirs. Taller cells go first, each at the
// first free position in reading order. Returns false when a cell does not fit.
bool packCells(std::vector<GlyphCell>& cells, int atlasWidth, int atlasHeight, int spacing);

// The atlas image, top row first, with every cell's pixels at its rectangle.
std::vector<unsigned char> paintAtlas(const std::vector<GlyphCell>& cells, int atlasWidth,
                                      int atlasHeight);
