/*
 * Turns a textual font description into glyph, kerning and metric tables, then measures and places
 * text from them without any GL call. parseDescription splits the text into lines and hands each
 * recognised line, its tag already consumed, to a parser that fills the tables. computeTexCoords
 * has to run after that, since it needs both the glyph rectangles and the reciprocals from the
 * common line. Drawing and measuring then read the tables through glyphAt and kerningAmount, and
 * share the pen arithmetic here.
 */
#include "TextFont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The char-line keys that set a glyph field, each with the field it sets.
struct GlyphField {
    const char* key;
    // A pointer to member, so one loop in parseCharLine can store into whichever field the key
    // names.
    std::int16_t GlyphRecord::*field;
};

const GlyphField glyphFields[] = {
    {"x", &GlyphRecord::x},
    {"y", &GlyphRecord::y},
    {"width", &GlyphRecord::width},
    {"height", &GlyphRecord::height},
    {"xoffset", &GlyphRecord::xoffset},
    {"yoffset", &GlyphRecord::yoffset},
    {"xadvance", &GlyphRecord::xadvance},
    {"page", &GlyphRecord::page},
};

// Must hold before an id is narrowed to the 16-bit map key: 65601 would otherwise wrap to 65 and
// find another glyph.
bool isInt16(int v) {
    return v >= INT16_MIN && v <= INT16_MAX;
}

void setVertex(float* vertex, std::int64_t x, std::int64_t y, float s, float t) {
    vertex[0] = static_cast<float>(x);
    vertex[1] = static_cast<float>(y);
    vertex[2] = 0.0f;
    vertex[3] = s;
    vertex[4] = t;
}

} // namespace

// The sum is formed before clamping; with pen already within 2^62 of zero, adding an int cannot
// overflow 64 bits.
std::int64_t advancePen(std::int64_t pen, int step) {
    return std::clamp(pen + step, -penLimit, penLimit);
}

// Example: pen 10, kerning -1, xoffset 2, width 8, base 26, yoffset 6 and height 12 give left 11,
// right 19, top 20, bottom 8.
GlyphQuad glyphQuad(const GlyphRecord& g, std::int64_t pen, int kerning, int base) {
    const std::int64_t left = pen + kerning + g.xoffset;
    const std::int64_t right = left + g.width;
    const std::int64_t top = std::int64_t{base} - g.yoffset;
    const std::int64_t bottom = top - g.height;
    GlyphQuad quad;
    setVertex(quad.vertices[0], left, top, g.texLeft, g.texTop);
    setVertex(quad.vertices[1], left, bottom, g.texLeft, g.texBottom);
    setVertex(quad.vertices[2], right, top, g.texRight, g.texTop);
    setVertex(quad.vertices[3], right, bottom, g.texRight, g.texBottom);
    return quad;
}

// 2.5 becomes 3, but -1.7 becomes -1, because truncation moves negative sums up toward zero.
float roundPenCoordinate(float v) {
    // trunc instead of a cast to int: same result wherever an int could hold it, and no undefined
    // conversion for huge values. Adding +0 turns -0 into 0, as the round trip through int does.
    return std::trunc(v + 0.5f) + 0.0f;
}

int scaledAdvance(std::int64_t pen, float scale) {
    const float v = std::trunc(static_cast<float>(pen) * scale + 0.5f);
    // NaN, as from pen 0 times an infinite scale, fails both comparisons below and would reach the
    // cast, which is undefined for it.
    if (std::isnan(v)) {
        return 0;
    }
    // The bound is 2^31 because a float cannot hold INT_MAX exactly; -2^31 is exact and fits an
    // int, hence the strict test below.
    if (v >= 2147483648.0f) {
        return INT_MAX;
    }
    if (v < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

void TextFont::parseDescription(const char* text, std::size_t length) {
    glyphs.clear();
    kerning.clear();
    if (text == nullptr) {
        return;
    }
    TokenSplitter lines(std::string(text, length), "\n");
    TokenSplitter words;
    // The line splitter skips runs of line feeds, so an empty line means the text is used up.
    for (std::string line = lines.nextToken(); !line.empty(); line = lines.nextToken()) {
        // Also restores the whitespace delimiters and rewinds, so one splitter serves every line.
        words.setText(line);
        const std::string tag = words.nextToken();
        if (tag == "common") {
            parseCommonLine(words);
        } else if (tag == "char") {
            parseCharLine(words);
        } else if (tag == "kerning") {
            parseKerningLine(words);
        }
    }
}

void TextFont::parseCommonLine(TokenSplitter& words) {
    std::string key;
    short value = 0;
    for (std::string word = words.nextToken(); !word.empty(); word = words.nextToken()) {
        parseKeyValue(word, key, value);
        if (key == "lineHeight") {
            lineHeight = value;
        } else if (key == "base") {
            base = value;
        } else if (key == "scaleW") {
            scaleW = value;
            // Kept for computeTexCoords, so the common line may come before or after the char
            // lines.
            invScaleW = 1.0f / static_cast<float>(value);
        } else if (key == "scaleH") {
            scaleH = value;
            invScaleH = 1.0f / static_cast<float>(value);
        }
    }
}

void TextFont::parseCharLine(TokenSplitter& words) {
    std::string key;
    short value = 0;
    std::int16_t id = 0;
    for (std::string word = words.nextToken(); !word.empty(); word = words.nextToken()) {
        parseKeyValue(word, key, value);
        if (key == "id") {
            id = value;
            // Starts from zeros, so a repeated id drops its earlier values. The id has to precede
            // the fields on its line, which are stored under the id read so far.
            glyphs[id] = GlyphRecord();
            continue;
        }
        for (const GlyphField& field : glyphFields) {
            if (key == field.key) {
                glyphs[id].*field.field = value;
                break;
            }
        }
    }
}

void TextFont::parseKerningLine(TokenSplitter& words) {
    std::string key;
    short value = 0;
    std::int16_t first = 0;
    std::int16_t second = 0;
    for (std::string word = words.nextToken(); !word.empty(); word = words.nextToken()) {
        parseKeyValue(word, key, value);
        if (key == "first") {
            first = value;
        } else if (key == "second") {
            second = value;
        } else if (key == "amount") {
            // Stored as soon as the amount is read, so first and second must come before it; a
            // repeated pair keeps the last amount.
            kerning[{first, second}] = value;
        }
    }
}

// With scaleW 256, a glyph at x 64 and width 16 spans 0.25 to 0.3125.
void TextFont::computeTexCoords() {
    // Sums in int, then one float multiplication by the stored reciprocal.
    for (auto& entry : glyphs) {
        GlyphRecord& g = entry.second;
        g.texLeft = static_cast<float>(g.x) * invScaleW;
        g.texTop = static_cast<float>(g.y) * invScaleH;
        g.texRight = static_cast<float>(g.x + g.width) * invScaleW;
        g.texBottom = static_cast<float>(g.y + g.height) * invScaleH;
    }
}

GlyphRecord TextFont::glyphAt(int id) const {
    if (!isInt16(id)) {
        return GlyphRecord();
    }
    const auto found = glyphs.find(static_cast<std::int16_t>(id));
    return found == glyphs.end() ? GlyphRecord() : found->second;
}

// walkGlyphs passes 0 as the first glyph's predecessor, so a pair whose first id is 0 would shift
// the start of a text.
std::int16_t TextFont::kerningAmount(int first, int second) const {
    if (!isInt16(first) || !isInt16(second)) {
        return 0;
    }
    const auto found =
        kerning.find({static_cast<std::int16_t>(first), static_cast<std::int16_t>(second)});
    return found == kerning.end() ? std::int16_t{0} : found->second;
}

int TextFont::textWidth(const char* text) const {
    if (text == nullptr) {
        return 0;
    }
    // The visitor does nothing because only the final pen matters; scaling and rounding happen
    // once on the total, as in drawText.
    const std::int64_t pen = walkGlyphs(text, [](const GlyphRecord&, std::int64_t, int) {});
    return scaledAdvance(pen, scaleX);
}

// drawText uploads these values on each call that draws, so a change shows from the next call.
void TextFont::setColor(float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}
