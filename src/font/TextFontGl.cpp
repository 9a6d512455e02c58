#include "FontData.h"
#include "ShaderCheck.h"
#include "TextFont.h"
#include "TextShader.h"

#include <glad/gl.h>

#include <cstdint>
#include <cstring>

using icosphere::Mat4;

namespace textshader {

const char* const vertexSource = R"(#version 330
uniform mat4 matrixModelViewProjection;
layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec2 vertexTexCoord;
out vec2 texCoord0;
void main() {
    texCoord0 = vertexTexCoord;
    gl_Position = matrixModelViewProjection * vec4(vertexPosition, 1.0);
}
)";

const char* const fragmentSource = R"(#version 330
uniform vec4 materialDiffuse;
uniform sampler2D map0;
in vec2 texCoord0;
out vec4 fragColor;
void main() {
    fragColor = texture(map0, texCoord0) * materialDiffuse;
}
)";

} // namespace textshader

namespace {

// The one glyph quad, 4 vertices of (x, y, z, s, t), rewritten for every glyph drawn so that
// drawing allocates nothing.
float quadVertices[20] = {};

constexpr GLsizeiptr quadBytes = sizeof(quadVertices);
constexpr GLsizei vertexStride = 5 * sizeof(float);
constexpr std::uintptr_t texCoordOffset = 3 * sizeof(float);

void deleteTextures(std::vector<std::uint32_t>& textures) {
    for (const GLuint name : textures) {
        glDeleteTextures(1, &name);
    }
    textures.clear();
}

GLuint makeAtlasTexture(int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // One coverage byte per texel: sample as white with the coverage as alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, fontAtlas);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void drawQuad(const GlyphQuad& quad, GLuint vbo, GLuint texture) {
    std::memcpy(quadVertices, quad.vertices, sizeof(quadVertices));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, quadVertices, GL_DYNAMIC_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

bool TextFont::initFont() {
    buildTextShader();

    if (vao == 0) {
        glGenVertexArrays(1, &vao);
    }
    glBindVertexArray(vao);
    if (vbo == 0) {
        glGenBuffers(1, &vbo);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, quadVertices, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertexStride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, vertexStride,
                          reinterpret_cast<const void*>(texCoordOffset));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    deleteTextures(textures);
    parseDescription(fontDescription, fontDescriptionLength);
    // The size comes from the description's common line, which matches the atlas we hold.
    textures.push_back(makeAtlasTexture(scaleW, scaleH));
    computeTexCoords();
    return true;
}

bool TextFont::buildTextShader() {
    if (program != 0) {
        return true;
    }
    const GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    program = glCreateProgram();
    glShaderSource(vertexShader, 1, &textshader::vertexSource, nullptr);
    glShaderSource(fragmentShader, 1, &textshader::fragmentSource, nullptr);
    glCompileShader(vertexShader);
    glCompileShader(fragmentShader);
    checkCompiled(vertexShader, "===== Vertex Shader Log =====\n");
    checkCompiled(fragmentShader, "===== Fragment Shader Log =====\n");

    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    glUseProgram(program);
    uniformMatrixModelViewProjection = glGetUniformLocation(program, "matrixModelViewProjection");
    uniformMaterialDiffuse = glGetUniformLocation(program, "materialDiffuse");
    uniformMap0 = glGetUniformLocation(program, "map0");
    glUseProgram(0);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    // A failed program keeps its name: text is still drawn with it, and the log says why not.
    return checkLinked(program);
}

int TextFont::drawText(float x, float y, const char* text) {
    if (text == nullptr || textures.empty()) {
        return 0;
    }
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Scaled about the pen origin, then moved to the rounded position so that texels land on
    // whole pixels.
    Mat4 model;
    model.scale(scaleX, scaleY, 1.0f).translate(roundPenCoordinate(x), roundPenCoordinate(y), 0.0f);
    const Mat4 modelViewProjection = projection.multiply(model);
    glUniformMatrix4fv(uniformMatrixModelViewProjection, 1, GL_FALSE, modelViewProjection.data());
    glUniform4fv(uniformMaterialDiffuse, 1, color);
    glUniform1i(uniformMap0, 0);

    glBindVertexArray(vao);
    const std::int64_t pen = walkGlyphs(text, [this](const GlyphRecord& g, std::int64_t at, int k) {
        // A page without a texture has nothing to sample: skip the quad but keep the advance,
        // so the rest of the line stays where textWidth says it is.
        if (g.page >= 0 && static_cast<std::size_t>(g.page) < textures.size()) {
            drawQuad(glyphQuad(g, at, k, base), vbo, textures[g.page]);
        }
    });
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    return scaledAdvance(pen, scaleX);
}

void TextFont::releaseFont() {
    deleteTextures(textures);
    kerning.clear();
    glyphs.clear();
    // Names of 0 were never made, so a font that was never initialised makes no GL call here.
    if (vbo != 0) {
        glDeleteBuffers(1, &vbo);
        vbo = 0;
    }
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
        vao = 0;
    }
    if (program != 0) {
        glDeleteProgram(program);
        program = 0;
    }
}
