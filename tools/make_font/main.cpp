// make_font: renders the built-in bitmap font from a scalable monospaced font and writes it as
// a C++ source file. Usage: make_font OUTPUT.cpp [FONT_FILE]
#include "AtlasLayout.h"
#include "FontSource.h"
#include "GlyphRaster.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifndef MAKE_FONT_DEFAULT_FONT
#define MAKE_FONT_DEFAULT_FONT "/usr/share/fonts/opentype/courier-prime/Courier Prime.otf"
#endif

namespace {

constexpr int advancePixels = 10;
constexpr int lineHeight = 20;
constexpr int baseline = 15;
constexpr int atlasWidth = 256;
constexpr int atlasHeight = 80;
constexpr int spacing = 1;
const char* const faceName = "Icosphere Mono";

struct FixedCell {
    int id;
    int x;
    int y;
    int width;
    int height;
    int xoffset;
    int yoffset;
};

// These glyphs keep fixed rectangles that the text drawing code and its tests rely on; their
// ink is fitted into them.
constexpr FixedCell fixedCells[] = {
    {32, 51, 73, 3, 1, -1, 19},  {48, 36, 41, 6, 11, 2, 4},   {65, 95, 40, 10, 10, 0, 5},
    {103, 158, 28, 8, 11, 1, 7}, {255, 211, 0, 10, 13, 0, 5},
};

// A glyph without ink still gets a rectangle, the same one as the space.
constexpr LineBox blankBox = {-1, 19, 3, 1};

struct Substitute {
    int id;
    unsigned long code;
};

// Stand-ins for characters that fonts often draw blank or leave out: a soft hyphen that shows
// looks like a hyphen, and the micro sign is the Greek small mu.
constexpr Substitute substitutes[] = {{0xad, '-'}, {0xb5, 0x3bc}};

std::vector<int> glyphIds() {
    std::vector<int> ids;
    for (int id = 32; id <= 126; ++id) {
        ids.push_back(id);
    }
    for (int id = 160; id <= 255; ++id) {
        ids.push_back(id);
    }
    return ids;
}

const FixedCell* fixedCellOf(int id) {
    for (const FixedCell& fixed : fixedCells) {
        if (fixed.id == id) {
            return &fixed;
        }
    }
    return nullptr;
}

// Ink that reaches above or below the line is moved into it.
LineBox inkBox(const InkBitmap& ink) {
    LineBox box{ink.left, ink.top, ink.width, std::min(ink.height, lineHeight)};
    box.top = std::max(0, std::min(box.top, lineHeight - box.height));
    return box;
}

InkBitmap renderGlyph(const FontRaster& raster, int id, long narrowing) {
    bool missing = false;
    InkBitmap ink = raster.render(static_cast<unsigned long>(id), baseline, missing, narrowing);
    for (const Substitute& substitute : substitutes) {
        if (substitute.id == id && ink.empty()) {
            ink = raster.render(substitute.code, baseline, missing, narrowing);
        }
    }
    if (missing && narrowing == 0) {
        std::fprintf(stderr, "make_font: the font has no glyph for U+%04X; it stays blank\n",
                     static_cast<unsigned>(id));
    }
    return ink;
}

// A glyph wider than width is condensed until it fits, rather than losing a stroke at one
// side; a quarter of the em is as far as it goes.
InkBitmap renderToWidth(const FontRaster& raster, int id, int width) {
    InkBitmap ink = renderGlyph(raster, id, 0);
    for (long narrowing = 1; ink.width > width && narrowing <= raster.emSize() / 4; ++narrowing) {
        ink = renderGlyph(raster, id, narrowing);
    }
    return ink;
}

int inkCount(const std::vector<unsigned char>& pixels) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), 255));
}

GlyphCell makeCell(const FontRaster& raster, int id) {
    GlyphCell cell;
    cell.id = id;
    InkBitmap ink;
    LineBox box;
    if (const FixedCell* fixed = fixedCellOf(id)) {
        box = {fixed->xoffset, fixed->yoffset, fixed->width, fixed->height};
        ink = renderToWidth(raster, id, box.width);
        cell.x = fixed->x;
        cell.y = fixed->y;
        cell.placed = true;
    } else {
        // No glyph is wider than the advance, so neighbours never overlap.
        ink = renderToWidth(raster, id, advancePixels);
        box = ink.empty() ? blankBox : inkBox(ink);
    }
    cell.width = box.width;
    cell.height = box.height;
    cell.xoffset = box.left;
    cell.yoffset = box.top;
    cell.pixels = placeInk(ink, box);
    const int lost = inkCount(ink.pixels) - inkCount(cell.pixels);
    if (lost > 0) {
        std::fprintf(stderr, "make_font: glyph %d loses %d ink pixels to its rectangle\n", id,
                     lost);
    }
    return cell;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_font: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "make_font: cannot write \"%s\"\n", path.c_str());
    }
    return written && closed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_font OUTPUT.cpp [FONT_FILE]\n");
        return 2;
    }
    const std::string outputPath = argv[1];
    const std::string fontPath = argc == 3 ? argv[2] : MAKE_FONT_DEFAULT_FONT;
    FontRaster raster;
    if (!raster.open(fontPath, advancePixels)) {
        return 1;
    }
    const FontFacts facts = raster.facts();
    if (facts.advance != advancePixels) {
        std::fprintf(stderr, "make_font: the hinted advance is %d px, not %d\n", facts.advance,
                     advancePixels);
    }
    std::vector<GlyphCell> cells;
    for (int id : glyphIds()) {
        cells.push_back(makeCell(raster, id));
    }
    if (!packCells(cells, atlasWidth, atlasHeight, spacing)) {
        std::fprintf(stderr, "make_font: the glyphs do not fit a %d x %d atlas\n", atlasWidth,
                     atlasHeight);
        return 1;
    }
    const std::vector<unsigned char> atlas = paintAtlas(cells, atlasWidth, atlasHeight);
    const int emPixels = static_cast<int>((facts.charSize + 32) / 64);
    const DescriptionHeader header{faceName,   emPixels,    lineHeight,   baseline,
                                   atlasWidth, atlasHeight, advancePixels};
    const std::string description = describeFont(header, cells);
    if (!writeFile(outputPath, fontSource(facts, header, description, atlas))) {
        return 1;
    }
    std::printf("make_font: wrote %s: %zu glyphs, %d ink pixels, from %s\n", outputPath.c_str(),
                cells.size(), inkCount(atlas), facts.fullName.c_str());
    std::fflush(stdout);
    return 0;
}
