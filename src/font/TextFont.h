#pragma once

#include "TokenSplitter.h"

#include <icosphere/Mat4.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct GlyphRecord {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t xoffset = 0;
    std::int16_t yoffset = 0;
    std::int16_t xadvance = 0;
    std::int16_t page = 0;
    float texLeft = 0.0f;
    float texTop = 0.0f;
    float texRight = 0.0f;
    float texBottom = 0.0f;
};

using KerningTable = std::map<std::pair<std::int16_t, std::int16_t>, std::int16_t>;

// One glyph quad as drawn: four vertices of (x, y, z, s, t), in triangle-strip order
// top-left, bottom-left, top-right, bottom-right.
struct GlyphQuad {
    float vertices[4][5];
};

// Pens are 64-bit and saturate at +-2^62: one glyph moves the pen by at most 65534 pixels, so an
// int pen overflows after 32,770 glyphs, while no text shorter than 2^46 bytes reaches this
// limit, and from inside it a quad's corners (three int16 terms further) cannot overflow.
constexpr std::int64_t penLimit = std::int64_t{1} << 62;
// pen + step, held within +-penLimit.
std::int64_t advancePen(std::int64_t pen, int step);

// The quad of glyph g drawn at pen position `pen` (pixels along the baseline, before the pair's
// kerning is added) on a line whose top lies `base` above the baseline; y grows upward, the
// baseline is y = 0. All positions are whole numbers. No GL involved.
GlyphQuad glyphQuad(const GlyphRecord& g, std::int64_t pen, int kerning, int base);

// A pen coordinate rounded as drawText places it: (v + 0.5) truncated toward zero.
float roundPenCoordinate(float v);

// A pen advance in pixels scaled for the caller: (pen x scale + 0.5) truncated toward zero,
// clamped to the int range (NaN gives 0).
int scaledAdvance(std::int64_t pen, float scale);

// The program's bitmap-font text renderer. Parsing and measuring need no GL; initFont, drawText
// and releaseFont need a current OpenGL 3.3 context.
class TextFont {
public:
    TextFont() = default;

    // Font tables from a BMFont text description: clears the glyph and kerning tables and
    // refills them; the metrics change only where a common line sets them. Unknown tags and keys
    // are ignored; see parseKeyValue for how values are read.
    void parseDescription(const char* text, std::size_t length);
    void parseCommonLine(TokenSplitter& words);
    void parseCharLine(TokenSplitter& words);
    void parseKerningLine(TokenSplitter& words);
    // Fills the texture coordinates of every glyph from its rectangle and the reciprocals.
    void computeTexCoords();

    // The record of id, or an all-zero record when there is none.
    GlyphRecord glyphAt(int id) const;
    // The kerning of the pair, or 0 when the pair is absent.
    std::int16_t kerningAmount(int first, int second) const;

    // GL side. initFont parses the built-in font and makes the atlas texture, the shader and the
    // quad buffer; a second call keeps the buffer, vertex array and program.
    bool initFont();
    bool buildTextShader();
    // Draws text with its first pen position at (x, y) in projection units and returns the
    // advance in pixels. A text byte selects the glyph id 0..255 (read as unsigned). A glyph
    // whose page has no texture is not drawn, but the pen still moves past it. Allocates nothing.
    int drawText(float x, float y, const char* text);
    // Deletes the GL objects (the context that made them must be current) and empties the tables.
    void releaseFont();

    // What drawText would return, without GL. Allocates nothing.
    int textWidth(const char* text) const;
    // The walk drawText and textWidth share: for every byte of text, visit(glyph, pen, kerning)
    // with the pen before the pair's kerning; returns the pen after the last glyph.
    template <typename Visit> std::int64_t walkGlyphs(const char* text, Visit&& visit) const;
    void setColor(float r, float g, float b, float a);
    void setProjection(const icosphere::Mat4& matrix) { projection = matrix; }

    std::int16_t lineHeight = 0;
    std::int16_t base = 0;
    std::int16_t scaleW = 0;
    std::int16_t scaleH = 0;
    float invScaleW = 0.0f;
    float invScaleH = 0.0f;
    std::vector<std::uint32_t> textures;
    std::map<std::int16_t, GlyphRecord> glyphs;
    KerningTable kerning;
    std::uint32_t vbo = 0;
    std::uint32_t vao = 0;
    std::uint32_t program = 0;
    std::int32_t uniformMatrixModelViewProjection = 0;
    std::int32_t uniformMaterialDiffuse = 0;
    std::int32_t uniformMap0 = 0;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    icosphere::Mat4 projection;
};

template <typename Visit> std::int64_t TextFont::walkGlyphs(const char* text, Visit&& visit) const {
    std::int64_t pen = 0;
    int previous = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // Unsigned, so bytes 128..255 reach the Latin-1 glyphs instead of negative ids.
        const int id = static_cast<unsigned char>(*p);
        const GlyphRecord g = glyphAt(id);
        const int k = kerningAmount(previous, id);
        visit(g, pen, k);
        pen = advancePen(pen, k + g.xadvance);
        previous = id;
    }
    return pen;
}
