#pragma once

#include "Mat4.h"
#include "TokenSplitter.h"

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

// The corners of glyph g for the pen position (in pixels, after kerning k) on a line whose
// baseline lies `base` below its top; y grows upward. No GL involved.
GlyphQuad glyphQuad(const GlyphRecord& g, int pen, int kerning, int base);

// A pen coordinate rounded as drawText places it: (v + 0.5) truncated toward zero.
float roundPenCoordinate(float v);

// The program's bitmap-font text renderer. Parsing and measuring need no GL; initFont, drawText
// and releaseFont need a current OpenGL 3.3 context.
class TextFont {
public:
    TextFont() = default;

    // Font tables from a BMFont text description.
    void parseDescription(const char* text, std::size_t length);
    void parseCommonLine(TokenSplitter& words);
    void parseCharLine(TokenSplitter& words);
    void parseKerningLine(TokenSplitter& words);
    void computeTexCoords();

    GlyphRecord glyphAt(int id) const;
    std::int16_t kerningAmount(int first, int second) const;

    // GL side.
    bool initFont();
    bool buildTextShader();
    int drawText(float x, float y, const char* text);
    void releaseFont();

    int textWidth(const char* text) const;
    void setColor(float r, float g, float b, float a);
    void setProjection(const Mat4& matrix) { projection = matrix; }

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
    Mat4 projection;
};
