// The text renderer against a real OpenGL 3.3 core context.
#include "AllocationCounter.h"
#include "FontData.h"
#include "GlContext.h"
#include "ShaderCheck.h"
#include "TextFont.h"
#include "TextShader.h"

#include <icosphere/Mat4.h>

#include <glad/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using icosphere::Mat4;

namespace {

// Draws text in a live GL context and checks the outcome by querying objects, bindings and
// uniforms, by counting primitives, and by reading pixels back. The FontGl fixture gives a test a
// freshly initialised font and releases it afterwards; FontPixels adds an offscreen target whose
// contents are compared with coverage worked out on the CPU straight from the atlas. GL errors and
// state can outlive a test, so errors are taken at fixed points and changed state is reset. The
// last group uses no font: it feeds good and broken shaders to the compile and link checks and
// captures what they print.
GLint intOf(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class FontGl : public ::testing::Test {
protected:
    // The pending error is taken before initFont runs, so an error found after it can be blamed on
    // initFont alone. A failed ASSERT here makes gtest skip the test body, but TearDown still
    // runs.
    void SetUp() override {
        ASSERT_NE(testWindow(), nullptr);
        ASSERT_EQ(takeGlError(), GL_NO_ERROR) << "left over from an earlier test";
        ASSERT_TRUE(font.initFont());
        ASSERT_EQ(takeGlError(), GL_NO_ERROR);
    }
    // Drawing leaves blending on and the font's buffer bound, and tests switch texture units, so
    // these go back to defaults for the next test. The last takeGlError drops its result on
    // purpose, because the font's own errors were checked right after the release.
    void TearDown() override {
        font.releaseFont();
        EXPECT_EQ(takeGlError(), GL_NO_ERROR);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        takeGlError();
    }

    // Primitives the next call of draw sends down the pipeline (before clipping and culling).
    template <typename Draw> GLuint primitivesOf(Draw draw) {
        // Takes any callable, so a test can capture the return value of drawText in the same
        // lambda. A quad drawn as a strip of four vertices counts as 2 primitives, even when it
        // has no area.
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        // Asking for GL_QUERY_RESULT waits until the GPU has finished counting, so no polling is
        // needed.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        EXPECT_EQ(takeGlError(), GL_NO_ERROR);
        return count;
    }

    TextFont font;
};

// The atlas's format, filters and swizzle show in FontPixels; here only what pixels cannot show.
TEST_F(FontGl, InitLeavesTheAtlasMadeAndNothingBound) {
    ASSERT_EQ(font.textures.size(), 1u);
    // glIsTexture is true only once a generated name has been bound, so this proves more than that
    // a name was reserved.
    EXPECT_TRUE(glIsTexture(font.textures[0]));
    EXPECT_EQ(intOf(GL_TEXTURE_BINDING_2D), 0) << "initFont leaves no texture bound";
}

TEST_F(FontGl, QuadBufferAndVertexLayout) {
    EXPECT_EQ(intOf(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(intOf(GL_ARRAY_BUFFER_BINDING), 0);
    ASSERT_TRUE(glIsVertexArray(font.vao));
    ASSERT_TRUE(glIsBuffer(font.vbo));
    // The attribute queries read the bound vertex array, while the size and usage queries read the
    // GL_ARRAY_BUFFER binding. That binding is not part of the vertex array, so both have to be
    // bound here.
    glBindVertexArray(font.vao);
    glBindBuffer(GL_ARRAY_BUFFER, font.vbo);
    GLint size = 0, usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    // One quad: 4 vertices of 5 floats, 4 bytes each, is 4 * 5 * 4 = 80 bytes.
    EXPECT_EQ(size, 80);
    EXPECT_EQ(usage, GL_DYNAMIC_DRAW);

    struct Attribute {
        GLuint index;
        GLint components;
        std::uintptr_t offset;
    };
    // Position is three floats at byte 0. The texture coordinate is two floats behind it, at 3 * 4
    // = 12, which makes a vertex 5 * 4 = 20 bytes, the stride expected below.
    for (const Attribute a : {Attribute{0, 3, 0}, Attribute{1, 2, 12}}) {
        SCOPED_TRACE("attribute " + std::to_string(a.index));
        // Each start value differs from the expected one, so a query that writes nothing fails the
        // test.
        GLint enabled = 0, components = 0, type = 0, normalized = -1, stride = 0, buffer = 0;
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        // The pointer starts at 1 because 0 is a valid answer for the first attribute.
        void* pointer = reinterpret_cast<void*>(1);
        glGetVertexAttribPointerv(a.index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(components, a.components);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(normalized, GL_FALSE);
        EXPECT_EQ(stride, 20);
        EXPECT_EQ(static_cast<GLuint>(buffer), font.vbo);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), a.offset);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST_F(FontGl, ShaderProgramLinkedWithItsInterface) {
    ASSERT_TRUE(glIsProgram(font.program));
    GLint linked = 0;
    glGetProgramiv(font.program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(intOf(GL_CURRENT_PROGRAM), 0);
    // These locations must agree with attribute indices 0 and 1 of the vertex array checked in
    // QuadBufferAndVertexLayout; otherwise the shader would read the wrong data.
    EXPECT_EQ(glGetAttribLocation(font.program, "vertexPosition"), 0);
    EXPECT_EQ(glGetAttribLocation(font.program, "vertexTexCoord"), 1);
    EXPECT_EQ(font.uniformMatrixModelViewProjection,
              glGetUniformLocation(font.program, "matrixModelViewProjection"));
    EXPECT_EQ(font.uniformMaterialDiffuse, glGetUniformLocation(font.program, "materialDiffuse"));
    EXPECT_EQ(font.uniformMap0, glGetUniformLocation(font.program, "map0"));
    // GL reports -1 for a uniform that is absent or was optimised away. The comparisons above
    // would pass if both sides were -1, so the sign is checked as well.
    EXPECT_GE(font.uniformMatrixModelViewProjection, 0);
    EXPECT_GE(font.uniformMaterialDiffuse, 0);
    EXPECT_GE(font.uniformMap0, 0);
    GLint shaders = -1;
    glGetProgramiv(font.program, GL_ATTACHED_SHADERS, &shaders);
    EXPECT_EQ(shaders, 2);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
    // Built already: a second build keeps the program.
    const GLuint program = font.program;
    EXPECT_TRUE(font.buildTextShader());
    EXPECT_EQ(font.program, program);
}

TEST_F(FontGl, EmptyTextSetsUpAndDrawsNothing) {
    // Blending off and unit 3 active are the opposite of what drawText sets, so the checks below
    // can see that it ran its setup even without a glyph to draw.
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE3);
    font.setProjection(Mat4::ortho(0.0f, 500.0f, 0.0f, 500.0f, -1.0f, 1.0f));
    // Quarters are exact in binary floating point, so the uniform can be compared with EXPECT_EQ
    // after its trip through the driver.
    font.setColor(0.25f, 0.5f, 0.75f, 1.0f);
    int result = -1;
    EXPECT_EQ(primitivesOf([&] { result = font.drawText(1.5f, -0.7f, ""); }), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(intOf(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // The uniforms were set on the program, with the pen rounded to (2, 0).
    GLfloat color[4] = {};
    glGetUniformfv(font.program, font.uniformMaterialDiffuse, color);
    EXPECT_EQ(color[0], 0.25f);
    EXPECT_EQ(color[1], 0.5f);
    EXPECT_EQ(color[2], 0.75f);
    EXPECT_EQ(color[3], 1.0f);
    GLfloat mvp[16] = {};
    glGetUniformfv(font.program, font.uniformMatrixModelViewProjection, mvp);
    Mat4 model;
    // The pen (1.5, -0.7) gets a half added, giving 2.0 and -0.2, and is then cut toward zero to 2
    // and 0. Rounding down instead would put y at -1.
    model.translate(2.0f, 0.0f, 0.0f);
    const Mat4 expected = font.projection.multiply(model);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(mvp[i], expected[i]) << "element " << i;
    }
    GLint map0 = -1;
    glGetUniformiv(font.program, font.uniformMap0, &map0);
    // The sampler must name unit 0, the same unit that drawText makes active.
    EXPECT_EQ(map0, 0);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

// Pins down what a caller finds after drawText: blending on with its alpha function, unit 0 active
// and the font's buffer still bound, but no program, vertex array or texture. Code that draws
// afterwards has to allow for the first group.
TEST_F(FontGl, StateAfterDrawing) {
    glDisable(GL_BLEND);
    // This pair differs from the expected one in both factors, so the queries below cannot pass on
    // leftover state.
    glBlendFunc(GL_ONE, GL_ZERO);
    glActiveTexture(GL_TEXTURE2);
    // Two glyphs that advance 10 each.
    EXPECT_EQ(font.drawText(0.0f, 0.0f, "AB"), 20);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(intOf(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(intOf(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(intOf(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(intOf(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(intOf(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(intOf(GL_ARRAY_BUFFER_BINDING)), font.vbo);
    EXPECT_EQ(intOf(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(intOf(GL_VERTEX_ARRAY_BINDING), 0);
    // This query looks at the active unit only, which is unit 0 by now.
    EXPECT_EQ(intOf(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST_F(FontGl, OneQuadPerByte) {
    // Two triangles a byte, a missing glyph included (its quad is empty).
    EXPECT_EQ(primitivesOf([&] { font.drawText(0.0f, 0.0f, "Ag \x7f\xe9"); }), 10u);
    EXPECT_EQ(primitivesOf([&] { font.drawText(0.0f, 0.0f, "\x7f"); }), 2u);
}

TEST_F(FontGl, GlyphOnAPageWithoutTextureIsSkippedButAdvances) {
    // The font has a single texture, so the valid page is 0. Page 1 lies past the end and -1
    // before the start, which covers both sides of the range check.
    font.glyphs[65].page = 1;
    font.glyphs[66].page = -1;
    int advance = 0;
    // Only C is drawn, hence 2 primitives, but A and B still move the pen, so the advance stays 3
    // * 10 = 30 and agrees with textWidth.
    EXPECT_EQ(primitivesOf([&] { advance = font.drawText(0.0f, 0.0f, "ABC"); }), 2u);
    EXPECT_EQ(advance, 30);
    EXPECT_EQ(font.textWidth("ABC"), 30);
}

TEST_F(FontGl, DrawingAllocatesNothing) {
    const char* text = "Press SPACE to change the subdivision levels";
    font.drawText(1.0f, 1.0f, text); // lets the driver build what it needs for this state first
    startCountingAllocations();
    const int advance = font.drawText(1.0f, 1.0f, text);
    // Counting ends before the first EXPECT, so that allocations made by gtest itself are not
    // counted.
    const int allocations = stopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    // The text has 44 characters, and 44 * 10 = 440.
    EXPECT_EQ(advance, 440);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

// State a drawText that must do nothing would disturb.
struct StateSnapshot {
    GLint program, activeTexture, arrayBuffer, vertexArray, texture;
    GLboolean blend;
};

// The initialisers must follow the order of the fields. Five of them share the type GLint, so a
// swapped pair would compile and a failure would then name the wrong state. The texture binding is
// that of the active unit.
StateSnapshot snapshot() {
    return {intOf(GL_CURRENT_PROGRAM),      intOf(GL_ACTIVE_TEXTURE),
            intOf(GL_ARRAY_BUFFER_BINDING), intOf(GL_VERTEX_ARRAY_BINDING),
            intOf(GL_TEXTURE_BINDING_2D),   glIsEnabled(GL_BLEND)};
}

// Compares field by field, so a failure names the piece of state that changed.
void expectSameState(const StateSnapshot& a, const StateSnapshot& b) {
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.activeTexture, b.activeTexture);
    EXPECT_EQ(a.arrayBuffer, b.arrayBuffer);
    EXPECT_EQ(a.vertexArray, b.vertexArray);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.blend, b.blend);
}

TEST_F(FontGl, NullTextOrUninitialisedFontTouchesNoState) {
    // Unusual state everywhere drawText would change something.
    GLuint otherVao = 0, otherBuffer = 0, otherTexture = 0;
    glGenVertexArrays(1, &otherVao);
    glGenBuffers(1, &otherBuffer);
    glGenTextures(1, &otherTexture);
    // drawText leaves no program current, so a current one would reveal that it had run to its
    // end.
    glUseProgram(font.program);
    glActiveTexture(GL_TEXTURE3);
    // Unit 3 was selected just before, so the texture is bound there. If drawText switched to unit
    // 0, both the active unit and the texture seen by snapshot would change.
    glBindTexture(GL_TEXTURE_2D, otherTexture);
    glBindVertexArray(otherVao);
    glBindBuffer(GL_ARRAY_BUFFER, otherBuffer);
    glDisable(GL_BLEND);
    ASSERT_EQ(takeGlError(), GL_NO_ERROR);
    const StateSnapshot before = snapshot();

    // The query inside primitivesOf touches none of the state held in the snapshot, so the two can
    // be combined.
    EXPECT_EQ(primitivesOf([&] { EXPECT_EQ(font.drawText(1.0f, 1.0f, nullptr), 0); }), 0u);
    expectSameState(before, snapshot());

    // This font never had initFont called. It must return 0 even though another font's program is
    // current and could be drawn with.
    TextFont unready;
    EXPECT_EQ(primitivesOf([&] { EXPECT_EQ(unready.drawText(1.0f, 1.0f, "A"), 0); }), 0u);
    expectSameState(before, snapshot());
    EXPECT_EQ(unready.textWidth("A"), 0);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);

    // GL puts off deleting a program while it is current. Clearing it here lets releaseFont in
    // TearDown delete it at once.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Unit 3 is still active at this point, so this clears the binding made there. TearDown goes
    // back to unit 0 afterwards.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &otherTexture);
    glDeleteBuffers(1, &otherBuffer);
    glDeleteVertexArrays(1, &otherVao);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST_F(FontGl, ReleaseDeletesObjectsAndEmptiesTables) {
    // The names are copied first because releaseFont zeroes the fields and empties the texture
    // list, and the glIs queries below need the old values.
    const GLuint texture = font.textures.at(0);
    const GLuint vbo = font.vbo;
    const GLuint vao = font.vao;
    const GLuint program = font.program;
    font.releaseFont();
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsBuffer(vbo));
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_TRUE(font.textures.empty());
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_TRUE(font.kerning.empty());
    EXPECT_EQ(font.vbo, 0u);
    EXPECT_EQ(font.vao, 0u);
    EXPECT_EQ(font.program, 0u);
    EXPECT_EQ(font.base, 15) << "the metrics keep their last values";
    // Drawing after a release behaves as with a font that was never initialised: it returns 0 and
    // does not use the deleted names.
    EXPECT_EQ(font.drawText(0.0f, 0.0f, "A"), 0);
    font.releaseFont(); // a second release has nothing left to delete
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST_F(FontGl, InitAgainKeepsBuffersAndProgramAndReplacesTheAtlas) {
    const GLuint texture = font.textures.at(0);
    const GLuint vbo = font.vbo;
    const GLuint vao = font.vao;
    const GLuint program = font.program;
    // Damages the table by dropping A and adding a false id 1000. Parsing on top of it would leave
    // 192 glyphs, whereas a table rebuilt from empty has 191.
    font.glyphs.erase(65);
    font.glyphs[1000].xadvance = 3;
    EXPECT_TRUE(font.initFont());
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
    EXPECT_EQ(font.vbo, vbo);
    EXPECT_EQ(font.vao, vao);
    EXPECT_EQ(font.program, program);
    ASSERT_EQ(font.textures.size(), 1u);
    EXPECT_FALSE(glIsTexture(texture)) << "the old atlas is deleted";
    EXPECT_TRUE(glIsTexture(font.textures[0]));
    EXPECT_EQ(font.glyphs.size(), 191u);
    // The damaged table also held 191 entries, one removed and one added, so the count alone does
    // not show that A came back. These two checks do, for its texture coordinates and its advance.
    EXPECT_EQ(font.glyphAt(65).texTop, 0.5f);
    EXPECT_EQ(font.textWidth("A"), 10);
}

// The fixture's font is alive next to the unused one. Its atlas must survive, which shows that a
// release does not reach objects belonging to another font.
TEST_F(FontGl, ReleaseWithoutInitMakesNoGlCall) {
    TextFont never;
    never.releaseFont();
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
    EXPECT_TRUE(glIsTexture(font.textures.at(0)));
}

// Draws into an offscreen RGBA8 framebuffer under a pixel-exact orthographic projection.
class FontPixels : public FontGl {
protected:
    // Renderbuffer, viewport and projection all use this size, so one text unit is exactly one
    // pixel. The pixel comparisons depend on that.
    static constexpr int width = 96;
    static constexpr int height = 64;

    void SetUp() override {
        FontGl::SetUp();
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorBuffer);
        // Drawing to or reading from an incomplete framebuffer is a GL error, so there is no point
        // in going on.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        // Over black, blending white by alpha yields the alpha itself, so a colour channel can be
        // compared directly with the atlas value.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The program culls back faces; glyph quads must face the viewer.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        font.setProjection(Mat4::ortho(0.0f, static_cast<float>(width), 0.0f,
                                       static_cast<float>(height), -1.0f, 1.0f));
        ASSERT_EQ(takeGlError(), GL_NO_ERROR);
    }
    void TearDown() override {
        // The viewport belongs to the context and not to the framebuffer, so unbinding does not
        // bring it back and it is set by hand below. The base TearDown comes last and switches
        // culling off.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colorBuffer);
        glViewport(0, 0, 500, 500);
        FontGl::TearDown();
    }

    // Rows bottom first, 4 bytes a pixel.
    std::vector<unsigned char> readPixels() {
        std::vector<unsigned char> pixels(width * height * 4);
        // A row is 96 * 4 = 384 bytes, a multiple of 4, so this alignment adds no padding and the
        // rows lie back to back in the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(takeGlError(), GL_NO_ERROR);
        return pixels;
    }

    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
};

// The coverage expected at every pixel (bottom row first) when text is drawn at pen (penX,
// penY) with the given scale: glyph boxes from the description, texels straight from the atlas.
std::vector<unsigned char> expectedCoverage(const TextFont& font, const std::string& text, int penX,
                                            int penY, int scale, int width, int height) {
    std::vector<unsigned char> coverage(width * height, 0);
    // The pen counts unscaled font pixels and adds xadvance alone. Kerning is left out, so the
    // result holds for texts whose pairs have none.
    int pen = 0;
    for (const char c : text) {
        // Where char is signed, 0xe9 would arrive as -23 without the cast, and glyph 233 would be
        // missed.
        const GlyphRecord g = font.glyphAt(static_cast<unsigned char>(c));
        const int left = pen + g.xoffset;
        const int top = font.base - g.yoffset;
        for (int row = 0; row < g.height; ++row) {
            for (int column = 0; column < g.width; ++column) {
                // The atlas is stored row by row with one byte a texel, so a step down is
                // fontAtlasWidth bytes.
                const unsigned char ink = fontAtlas[(g.y + row) * fontAtlasWidth + g.x + column];
                for (int sy = 0; sy < scale; ++sy) {
                    for (int sx = 0; sx < scale; ++sx) {
                        const int px = penX + (left + column) * scale + sx;
                        // Glyph rows run downward while framebuffer rows run upward. For A at penY
                        // 20 and scale 1, top is 10, so row 0 lands on 20 + 10 - 1 = 29 and row 9
                        // on 20.
                        const int py = penY + (top - 1 - row) * scale + sy;
                        // Texels without ink are passed over, as blending does with zero alpha, so
                        // a glyph's empty margin cannot wipe out ink of a neighbour it overlaps.
                        if (px >= 0 && px < width && py >= 0 && py < height && ink != 0) {
                            coverage[py * width + px] = ink;
                        }
                    }
                }
            }
        }
        pen += g.xadvance;
    }
    return coverage;
}

// The x and y go to drawText as they are; the rounded pen and the advance are written out by hand,
// so the expectation does not lean on the renderer's own rounding.
struct PixelCase {
    const char* name;
    const char* text;
    float x, y;
    int scale;
    int penX, penY; // where the rounded pen lands
    int advance;
};

// gtest finds this overload by argument type and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name;
}

// FontPixels already derives from ::testing::Test, so the parameter comes from WithParamInterface,
// which adds GetParam without a second Test base.
class FontPixelsMatchAtlas : public FontPixels, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(FontPixelsMatchAtlas, WhiteOnBlack) {
    const PixelCase& c = GetParam();
    font.scaleX = static_cast<float>(c.scale);
    font.scaleY = static_cast<float>(c.scale);
    font.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(font.drawText(c.x, c.y, c.text), c.advance);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
    const std::vector<unsigned char> pixels = readPixels();
    const std::vector<unsigned char> expected =
        expectedCoverage(font, c.text, c.penX, c.penY, c.scale, width, height);

    // Counts the lit pixels expected, because two black images would also match and prove nothing.
    int ink = 0;
    int wrong = 0;
    for (int i = 0; i < width * height; ++i) {
        ink += expected[i] != 0 ? 1 : 0;
        for (int channel = 0; channel < 3; ++channel) {
            if (pixels[i * 4 + channel] != expected[i]) {
                // Details are printed for the first five mismatches, but counting goes on, so the
                // total below stays right without flooding the log.
                if (++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << ") channel "
                                  << channel << ": " << int(pixels[i * 4 + channel])
                                  << ", expected " << int(expected[i]);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(ink, 0) << "the text has ink to compare";
}

// RoundedPen turns 10.49 + 0.5 = 10.99 into 10 and 20.5 + 0.5 into 21. ScaledAboutThePen keeps the
// pen at (10, 5) and doubles the glyph and its advance, 10 * 2 = 20.
const PixelCase pixelCases[] = {
    {"CapitalA", "A", 10.0f, 20.0f, 1, 10, 20, 10},
    {"RoundedPen", "A", 10.49f, 20.5f, 1, 10, 21, 10},
    {"Descender", "g", 3.0f, 8.0f, 1, 3, 8, 10},
    {"SeveralGlyphs", "Ag0", 1.0f, 30.0f, 1, 1, 30, 30},
    {"Latin1Byte", "\xe9\xff", 40.0f, 4.0f, 1, 40, 4, 20},
    {"ScaledAboutThePen", "A", 10.0f, 5.0f, 2, 10, 5, 20},
};

INSTANTIATE_TEST_SUITE_P(Cases, FontPixelsMatchAtlas, ::testing::ValuesIn(pixelCases),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                             // gtest builds the test name from this, so names must be unique
                             // within the array and hold just letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(FontPixels, ColourMultipliesTheWhiteGlyph) {
    font.setColor(1.0f, 1.0f, 0.0f, 1.0f);
    font.drawText(10.0f, 20.0f, "A");
    const std::vector<unsigned char> pixels = readPixels();
    const std::vector<unsigned char> expected =
        expectedCoverage(font, "A", 10, 20, 1, width, height);
    int wrong = 0;
    for (int i = 0; i < width * height; ++i) {
        // Any ink is expected at full brightness, which fits a glyph whose texels are either 0 or
        // 255.
        const bool ink = expected[i] != 0;
        wrong += pixels[i * 4 + 0] != (ink ? 255 : 0) ? 1 : 0;
        wrong += pixels[i * 4 + 1] != (ink ? 255 : 0) ? 1 : 0;
        // Blue must stay dark on the ink as well, since the glyph's white is multiplied by a blue
        // of 0.
        wrong += pixels[i * 4 + 2] != 0 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FontPixels, MissingGlyphLeavesNoMark) {
    // Both bytes get a quad with no area and an advance of 0, so neither the return value nor the
    // image shows them.
    EXPECT_EQ(font.drawText(10.0f, 20.0f, "\x7f\x80"), 0);
    const std::vector<unsigned char> pixels = readPixels();
    int lit = 0;
    for (int i = 0; i < width * height; ++i) {
        lit += pixels[i * 4] != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit, 0);
}

// Dear ImGui-style log helpers, driven with shaders that fail on purpose.
std::string fullShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator and is 0 when there is no log. At least one byte
    // is kept so that taking the address of the first is valid.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Returns the shader whether or not it compiled, since some tests want the failure. The caller
// checks the status and deletes the shader.
GLuint compiledShader(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

TEST(ShaderLog, CompiledShaderPrintsNothing) {
    const GLuint shader = compiledShader(GL_VERTEX_SHADER, textshader::vertexSource);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(checkCompiled(shader, "===== Vertex Shader Log =====\n"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    glDeleteShader(shader);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST(ShaderLog, ShortLogPrintedWhole) {
    const GLuint shader =
        compiledShader(GL_FRAGMENT_SHADER, "#version 330\nvoid main() { undeclared = 1.0; }\n");
    const std::string log = fullShaderLog(shader);
    ASSERT_FALSE(log.empty());
    // The log has to stay below the cut-off that LongLogCutTo2047Characters checks, or it could
    // not appear whole.
    ASSERT_LT(log.size(), 2048u);
    ::testing::internal::CaptureStdout();
    // An EXPECT is used while stdout is captured, because an ASSERT that failed here would return
    // before the capture was ended.
    EXPECT_FALSE(checkCompiled(shader, "===== Fragment Shader Log =====\n"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "===== Fragment Shader Log =====\n" + log + "\n");
    glDeleteShader(shader);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST(ShaderLog, LongLogCutTo2047Characters) {
    std::string source = "#version 330\nvoid main() {\n";
    // Every line assigns to a different undeclared name, which gives the compiler up to 200
    // separate errors to write about.
    for (int i = 0; i < 200; ++i) {
        source += "    undeclaredVariableNumber" + std::to_string(i) + " = 1.0;\n";
    }
    source += "}\n";
    const GLuint shader = compiledShader(GL_VERTEX_SHADER, source);
    const std::string log = fullShaderLog(shader);
    ASSERT_GT(log.size(), 2047u) << "the driver must write a long log for this test";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(checkCompiled(shader, "===== Vertex Shader Log =====\n"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "===== Vertex Shader Log =====\n" + log.substr(0, 2047) + "\n");
    glDeleteShader(shader);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

TEST(ShaderLog, LinkFailurePrintsTheProgramLog) {
    // helper is declared but has no body. That is legal when compiling a single shader, so the
    // fault comes up only at link time.
    const GLuint vertex =
        compiledShader(GL_VERTEX_SHADER, "#version 330\nvoid helper();\n"
                                         "void main() { helper(); gl_Position = vec4(0.0); }\n");
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, textshader::fragmentSource);
    ASSERT_TRUE(checkCompiled(vertex, "vertex\n"));
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    ASSERT_GT(length, 1);
    std::string log(static_cast<std::size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    // The length counts the terminator, so one character is dropped to leave the text alone.
    log.resize(static_cast<std::size_t>(length - 1));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(checkLinked(program));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "===== GLSL Program Log =====\n" + log + "\n");
    // Deleting the program detaches its shaders, so the two deletes after it take effect
    // immediately.
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    EXPECT_EQ(takeGlError(), GL_NO_ERROR);
}

} // namespace
