#include "CellReader.h"

#include "FontData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace overlay {

namespace {

constexpr int firstPrintable = 32; // space
constexpr int lastPrintable = 126;
// Text is blended with coverage 0 or 1, so ink is the text colour itself; the margin only keeps
// the reader indifferent to a driver's rounding.
constexpr int inkTolerance = 40;

TextFont builtInFont() {
    TextFont font;
    font.parseDescription(fontDescription, fontDescriptionLength);
    font.computeTexCoords();
    return font;
}

int windowRowToImageRow(const e2e::RgbImage& image, int y) {
    return image.height - 1 - y;
}

bool atlasInk(int column, int row) {
    // GL_REPEAT wrapping, as the atlas texture keeps its default wrap mode.
    column = ((column % fontAtlasWidth) + fontAtlasWidth) % fontAtlasWidth;
    row = ((row % fontAtlasHeight) + fontAtlasHeight) % fontAtlasHeight;
    return fontAtlas[row * fontAtlasWidth + column] != 0;
}

} // namespace

bool isInk(e2e::Rgb pixel, e2e::Rgb colour) {
    return std::abs(pixel.r - colour.r) <= inkTolerance &&
           std::abs(pixel.g - colour.g) <= inkTolerance &&
           std::abs(pixel.b - colour.b) <= inkTolerance;
}

CellReader::CellReader() {
    const TextFont font = builtInFont();
    advance_ = font.glyphAt('A').xadvance;
    base_ = font.base;

    // The box holds the whole line (base above and lineHeight - base below the baseline) and
    // every glyph rectangle, so stray ink anywhere on the line is seen.
    int left = 0, right = advance_, bottom = base_ - font.lineHeight, top = base_;
    for (int id = firstPrintable; id <= lastPrintable; ++id) {
        const GlyphRecord g = font.glyphAt(id);
        left = std::min(left, static_cast<int>(g.xoffset));
        right = std::max(right, g.xoffset + g.width);
        top = std::max(top, base_ - g.yoffset);
        bottom = std::min(bottom, base_ - g.yoffset - g.height);
    }
    gridLeft_ = left;
    gridBottom_ = bottom;
    gridWidth_ = right - left;
    gridHeight_ = top - bottom;
    for (int id = firstPrintable; id <= lastPrintable; ++id) {
        addGlyph(id, font.glyphAt(id));
    }
}

void CellReader::addGlyph(int id, const GlyphRecord& g) {
    Glyph glyph;
    glyph.id = id;
    glyph.ink.assign(static_cast<size_t>(gridWidth_ * gridHeight_), false);
    // Atlas row j of the rectangle lands j rows below the quad's top edge.
    for (int j = 0; j < g.height; ++j) {
        for (int i = 0; i < g.width; ++i) {
            const int dx = g.xoffset + i - gridLeft_;
            const int dy = base_ - g.yoffset - 1 - j - gridBottom_;
            glyph.ink[static_cast<size_t>(dy * gridWidth_ + dx)] = atlasInk(g.x + i, g.y + j);
        }
    }
    glyphs_.push_back(glyph);
}

const CellReader::Glyph* CellReader::glyph(int id) const {
    for (const Glyph& g : glyphs_) {
        if (g.id == id) {
            return &g;
        }
    }
    return nullptr;
}

bool CellReader::glyphInks(const Glyph* g, Pen pen, int x, int y) const {
    const int dx = x - pen.x - gridLeft_;
    const int dy = y - pen.y - gridBottom_;
    if (g == nullptr || dx < 0 || dy < 0 || dx >= gridWidth_ || dy >= gridHeight_) {
        return false;
    }
    return g->ink[static_cast<size_t>(dy * gridWidth_ + dx)];
}

bool CellReader::inks(int id, Pen pen, int x, int y) const {
    return glyphInks(glyph(id), pen, x, y);
}

// Pixels of the cell at `pen` where the image disagrees with `candidate` drawn there. A glyph
// may reach a column into the next cell ("V" does), so the cell also expects what the glyph read
// before it spills over. Pixels outside the window are not compared.
int CellReader::mismatches(const e2e::RgbImage& image, Pen pen, const Glyph* candidate,
                           const Glyph* previous, e2e::Rgb colour) const {
    const Pen previousPen{pen.x - advance_, pen.y};
    int count = 0;
    for (int y = pen.y + gridBottom_; y < pen.y + gridBottom_ + gridHeight_; ++y) {
        for (int x = pen.x; x < pen.x + advance_; ++x) {
            const int row = windowRowToImageRow(image, y);
            if (!image.contains(x, row)) {
                continue;
            }
            const bool expected =
                glyphInks(candidate, pen, x, y) || glyphInks(previous, previousPen, x, y);
            count += expected != isInk(image.at(x, row), colour) ? 1 : 0;
        }
    }
    return count;
}

std::string CellReader::read(const e2e::RgbImage& image, Pen pen, int cells,
                             e2e::Rgb colour) const {
    std::string text;
    const Glyph* previous = nullptr;
    for (int cell = 0; cell < cells; ++cell) {
        const Pen cellPen{pen.x + cell * advance_, pen.y};
        const Glyph* best = nullptr;
        int fewest = INT_MAX;
        // Space comes first, so a cell without ink reads as a space.
        for (const Glyph& candidate : glyphs_) {
            const int count = mismatches(image, cellPen, &candidate, previous, colour);
            if (count < fewest) {
                fewest = count;
                best = &candidate;
            }
        }
        text += fewest == 0 ? static_cast<char>(best->id) : '?';
        previous = best;
    }
    return text;
}

std::string CellReader::readEndingAt(const e2e::RgbImage& image, int endX, int baselineY, int cells,
                                     e2e::Rgb colour) const {
    const std::string text = read(image, {endX - cells * advance_, baselineY}, cells, colour);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<Quad> glyphQuads(Pen pen, const std::string& text) {
    static const TextFont font = builtInFont();
    std::vector<Quad> quads;
    int penX = pen.x;
    for (const char byte : text) {
        const GlyphRecord g = font.glyphAt(static_cast<unsigned char>(byte));
        Quad quad;
        quad.left = penX + g.xoffset;
        quad.right = quad.left + g.width;
        quad.top = pen.y + font.base - g.yoffset;
        quad.bottom = quad.top - g.height;
        quads.push_back(quad);
        penX += g.xadvance;
    }
    return quads;
}

void drawText(e2e::RgbImage& image, Pen pen, const std::string& text, e2e::Rgb colour) {
    static const TextFont font = builtInFont();
    const std::vector<Quad> quads = glyphQuads(pen, text);
    for (size_t i = 0; i < quads.size(); ++i) {
        const GlyphRecord g = font.glyphAt(static_cast<unsigned char>(text[i]));
        const Quad& quad = quads[i];
        for (int row = 0; row < image.height; ++row) {
            // Pixel centres inside the quad are covered, as the rasterizer decides.
            const float cy = static_cast<float>(windowRowToImageRow(image, row)) + 0.5f;
            for (int x = 0; x < image.width; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                if (cx < quad.left || cx >= quad.right || cy < quad.bottom || cy >= quad.top) {
                    continue;
                }
                // The top edge carries texTop, so the atlas's first rows land at the top.
                const float u = (cx - quad.left) / static_cast<float>(quad.right - quad.left);
                const float v = (quad.top - cy) / static_cast<float>(quad.top - quad.bottom);
                const float s = g.texLeft + u * (g.texRight - g.texLeft);
                const float t = g.texTop + v * (g.texBottom - g.texTop);
                if (atlasInk(static_cast<int>(std::floor(s * fontAtlasWidth)),
                             static_cast<int>(std::floor(t * fontAtlasHeight)))) {
                    image.set(x, row, colour);
                }
            }
        }
    }
}

} // namespace overlay
