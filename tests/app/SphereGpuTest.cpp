// The sphere's shader, buffers and texture on a real OpenGL 3.3 core context.
#include "SphereGpu.h"
#include "AppState.h"
#include "GlContext.h"
#include <icosphere/BmpWriter.h>

#include <glad/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using icosphere::encodeBmp;
using icosphere::writeFileBytes;

namespace {

// All tests here, and those of the derived texture fixture, share one context plus the global
// appState and sphere. A test that replaces the shader or changes the subdivision therefore puts
// it back before it ends.
class SphereGpuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        appState.window = testWindow();
        ASSERT_TRUE(initSphereShader());
        ASSERT_EQ(takeGlError(), 0u);
    }
};

TEST_F(SphereGpuTest, AttributeLocationsAreFixedBySource) {
    const SphereShader& s = appState.sphereShader;
    // The numbers matter because the buffer upload test below expects positions, normals and
    // texture coordinates at attributes 0, 1 and 2.
    EXPECT_EQ(s.attribVertexPosition, 0);
    EXPECT_EQ(s.attribVertexNormal, 1);
    EXPECT_EQ(s.attribVertexTexCoord, 2);
    for (int location : {s.uniformMatrixModelView, s.uniformMatrixModelViewProjection,
                         s.uniformMatrixNormal, s.uniformMap0, s.uniformTextureUsed}) {
        // OpenGL reports -1 for a uniform that is absent or was dropped as unused, so 0 or more
        // means the linked program really uses it.
        EXPECT_GE(location, 0);
    }
}

TEST_F(SphereGpuTest, SuccessfulBuildPrintsNothing) {
    ::testing::internal::CaptureStdout();
    // The second build overwrites appState.sphereShader. Its program is deleted and the saved one
    // put back, so later tests keep a live program and the extra one does not leak.
    SphereShader saved = appState.sphereShader;
    EXPECT_TRUE(initSphereShader());
    glDeleteProgram(appState.sphereShader.program);
    appState.sphereShader = saved;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Leaves the buffer bound to the target, which bufferContents relies on.
GLint bufferSize(GLenum target, GLuint buffer) {
    glBindBuffer(target, buffer);
    GLint size = -1;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

// The call to bufferSize both sizes the vector and binds the buffer that glGetBufferSubData then
// reads.
std::vector<unsigned char> bufferContents(GLenum target, GLuint buffer) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(bufferSize(target, buffer)));
    glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    return bytes;
}

// The sizes are compared first, so memcmp never reads past the end of the shorter block.
bool sameBytes(const std::vector<unsigned char>& bytes, const void* data, std::size_t size) {
    return bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0;
}

TEST_F(SphereGpuTest, SecondUploadReusesNamesAndReplacesContents) {
    sphere.setSubdivision(3);
    uploadSphereBuffers();
    const GLuint vao = appState.vao, vbo = appState.vbo, ibo = appState.ibo;
    ASSERT_NE(vao, 0u);
    ASSERT_NE(vbo, 0u);
    ASSERT_NE(ibo, 0u);
    // Level 3 has 180 triangles, so 540 vertices of 32 bytes make 17280 bytes, and 540 indices of
    // 4 bytes make 2160.
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, vbo), 17280);
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, ibo), 2160);

    // Level 10 needs 2000 * 3 * 32 = 192000 vertex bytes, far more than the first upload, so the
    // storage has to grow while the object names stay the same.
    sphere.setSubdivision(10);
    uploadSphereBuffers();
    EXPECT_EQ(appState.vao, vao);
    EXPECT_EQ(appState.vbo, vbo);
    EXPECT_EQ(appState.ibo, ibo);
    EXPECT_TRUE(sameBytes(bufferContents(GL_ARRAY_BUFFER, vbo), sphere.interleavedData(),
                          sphere.interleavedSizeBytes()));
    EXPECT_TRUE(sameBytes(bufferContents(GL_ELEMENT_ARRAY_BUFFER, ibo), sphere.indexData(),
                          sphere.indexSizeBytes()));
    EXPECT_EQ(sphere.interleavedSizeBytes(), 192000u);

    // The vertex array records the index buffer and the three attribute layouts.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The index buffer binding and the attribute layouts queried below are read from whichever
    // vertex array is bound.
    glBindVertexArray(vao);
    GLint boundIndices = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &boundIndices);
    EXPECT_EQ(static_cast<GLuint>(boundIndices), ibo);
    const GLint sizes[] = {3, 3, 2};
    // Three position floats take bytes 0 to 11, three normal floats 12 to 23 and two texture
    // coordinates 24 to 31, which gives the stride of 32.
    const GLintptr offsets[] = {0, 12, 24};
    for (GLuint a = 0; a < 3; ++a) {
        GLint enabled = 0, size = 0, stride = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(a, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE) << "attribute " << a;
        EXPECT_EQ(size, sizes[a]) << "attribute " << a;
        EXPECT_EQ(stride, 32) << "attribute " << a;
        // For an attribute fed from a buffer the "pointer" is a byte offset, so it is compared as
        // a number.
        EXPECT_EQ(reinterpret_cast<GLintptr>(pointer), offsets[a]) << "attribute " << a;
    }
    glBindVertexArray(0);
    // Puts the shared sphere and its buffers back to level 3 for whatever runs next.
    sphere.setSubdivision(3);
    uploadSphereBuffers();
    EXPECT_EQ(takeGlError(), 0u);
}

// Texture loading from files written into a scratch directory.
class SphereTextureTest : public SphereGpuTest {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "sphere-texture-XXXXXX";
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own writable storage, and pattern then holds the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir_ + "/" + name;
        // A fatal ASSERT can't be used here because GoogleTest allows it only in functions
        // returning void.
        EXPECT_TRUE(writeFileBytes(path, bytes));
        return path;
    }

    std::string dir_;
};

// Reads the texture currently bound, so callers rely on loadSphereTexture leaving its new texture
// bound.
GLint texParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Also reads the bound texture. With the default pack alignment of 4, rows of 9 bytes would be
// padded to 12, so the second row of a 3 x 2 RGB image would end at byte 21 of an 18-byte vector.
// The default is set again afterwards for other code.
std::vector<unsigned char> readLevel0(GLenum format, int width, int height, int channels) {
    std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
}

TEST_F(SphereTextureTest, OddWidthRgbImageUploadsTopRowFirst) {
    // 3 x 2 pixels: rows of 9 bytes, not a multiple of the default unpack alignment.
    const std::vector<unsigned char> bgr = {
        0,  0,  255, 0,  255, 0,  255, 0,  0,   // top: red, green, blue (stored B, G, R)
        10, 20, 30,  40, 50,  60, 70,  80, 90}; // bottom
    const std::string path = write("odd.bmp", encodeBmp(3, 2, 24, bgr));
    const GLuint texture = loadSphereTexture(path.c_str());
    ASSERT_NE(texture, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);

    const std::vector<unsigned char> rgb = readLevel0(GL_RGB, 3, 2, 3);
    // Each triple is the stored one reversed, so 10, 20, 30 comes back as 30, 20, 10, while the
    // rows keep their order.
    const std::vector<unsigned char> expected = {255, 0,  0,  0,  255, 0,  0,  0,  255,
                                                 30,  20, 10, 60, 50,  40, 90, 80, 70};
    EXPECT_EQ(rgb, expected);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Unpack alignment is context state, so a value left changed by the loader would alter how
    // later uploads read their rows.
    EXPECT_EQ(alignment, 4);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(SphereTextureTest, RgbaImageKeepsItsAlpha) {
    const std::vector<unsigned char> bgra = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string path = write("rgba.bmp", encodeBmp(2, 1, 32, bgra));
    const GLuint texture = loadSphereTexture(path.c_str());
    ASSERT_NE(texture, 0u);
    // All eight bytes differ, so a swapped channel or a lost alpha shows up: 1, 2, 3, 4 must
    // become 3, 2, 1, 4.
    const std::vector<unsigned char> expected = {3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(readLevel0(GL_RGBA, 2, 1, 4), expected);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(SphereTextureTest, GreyImageSamplesItsByteInEveryColourChannel) {
    const std::vector<unsigned char> indices = {0, 64, 128, 255, 7};
    const std::string path = write("grey.bmp", encodeBmp(5, 1, 8, indices));
    const GLuint texture = loadSphereTexture(path.c_str());
    ASSERT_NE(texture, 0u);
    GLint swizzle[4] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // The texture stores one channel, and the swizzle copies it to red, green and blue with alpha
    // fixed at one; a byte of 64 samples as the grey 64, 64, 64.
    EXPECT_EQ(swizzle[0], GL_RED);
    EXPECT_EQ(swizzle[1], GL_RED);
    EXPECT_EQ(swizzle[2], GL_RED);
    EXPECT_EQ(swizzle[3], GL_ONE);
    // glGetTexImage ignores the swizzle, so this compares the stored bytes themselves.
    EXPECT_EQ(readLevel0(GL_RED, 5, 1, 1), indices);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(SphereTextureTest, UnusableImagesGiveNoTextureAndPrintNothing) {
    // Two rows of two pixels at two bytes each make the 8 bytes of pixel data.
    std::vector<unsigned char> sixteenBit = encodeBmp(2, 2, 16, std::vector<unsigned char>(8, 1));
    const std::string cases[] = {
        dir_ + "/missing.bmp",
        dir_,                                         // a directory
        write("empty.bmp", {}),                       // zero bytes
        write("text.bmp", {'h', 'e', 'l', 'l', 'o'}), // not a BMP
        write("sixteen.bmp", sixteenBit),             // a depth the texture does not take
    };
    for (const std::string& path : cases) {
        // The binding is read before and after each load, since a failed load must leave the
        // caller's texture bound.
        GLint before = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(loadSphereTexture(path.c_str()), 0u) << path;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << path;
        GLint after = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
        EXPECT_EQ(after, before) << path << ": no texture is created or bound";
    }
    EXPECT_EQ(takeGlError(), 0u);
}

} // namespace
