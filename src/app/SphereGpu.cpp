/*
 * Builds the sphere's shader program, uploads its geometry to the GPU and makes its texture from a
 * BMP image. The program and its locations go into appState.sphereShader, and the upload reads the
 * attribute locations from there, so initSphereShader has to run before the first
 * uploadSphereBuffers. The upload can be repeated whenever the global sphere changes, because the
 * object names kept in appState are reused while they are not 0. The texture functions store
 * nothing: they return the new texture's name, or 0, to the caller. All of it needs a current GL
 * context.
 */
#include "SphereGpu.h"

#include "AppState.h"
#include "OpenFile.h"
#include "ShaderCheck.h"
#include "TexturePath.h"

#include <icosphere/BmpReader.h>

#include <glad/gl.h>

#include <cstdio>

// Passes position and normal on in eye space, where the fragment shader does its lighting. The
// normal is multiplied with w = 1, so matrixNormal must carry no translation, or that would be
// added to the normal.
const char* const sphereVertexShaderSource = R"(#version 330
uniform mat4 matrixModelView;
uniform mat4 matrixNormal;
uniform mat4 matrixModelViewProjection;
layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec3 vertexNormal;
layout(location = 2) in vec2 vertexTexCoord;
out vec3 esVertex;
out vec3 esNormal;
out vec2 texCoord0;
void main()
{
    esVertex = vec3(matrixModelView * vec4(vertexPosition, 1.0));
    esNormal = vec3(matrixNormal * vec4(vertexNormal, 1.0));
    texCoord0 = vertexTexCoord;
    gl_Position = matrixModelViewProjection * vec4(vertexPosition, 1.0);
}
)";

// Lighting in eye space, with the eye at the origin. The texture scales the ambient and diffuse
// sum before the specular term is added, so highlights are not tinted by the image. With the
// uniforms set below, a point facing the light gets 0.3 * 0.5 + 0.7 * 0.7 = 0.64 times the texel,
// plus at most 0.4 of highlight.
const char* const sphereFragmentShaderSource = R"(#version 330
uniform vec4 lightPosition;
uniform vec4 lightAmbient;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform float materialShininess;
uniform sampler2D map0;
uniform bool textureUsed;
in vec3 esVertex;
in vec3 esNormal;
in vec2 texCoord0;
out vec4 fragColor;
void main()
{
    vec3 normal = normalize(esNormal);
    vec3 light;
    if (lightPosition.w == 0.0)
        light = normalize(lightPosition.xyz);
    else
        light = normalize(lightPosition.xyz - esVertex);
    vec3 view = normalize(-esVertex);
    vec3 reflectVec = reflect(-light, normal);

    vec3 color = lightAmbient.rgb * materialAmbient.rgb;
    float dotNL = max(dot(normal, light), 0.0);
    color += lightDiffuse.rgb * materialDiffuse.rgb * dotNL;
    if (textureUsed)
        color *= texture(map0, texCoord0).rgb;
    float dotVR = max(dot(view, reflectVec), 0.0);
    color += pow(dotVR, materialShininess) * lightSpecular.rgb * materialSpecular.rgb;
    fragColor = vec4(color, materialDiffuse.a);
}
)";

namespace {

// Needs a linked program. A name that is not active in it gives -1, which the glUniform calls
// silently ignore. The attribute locations come out as 0, 1 and 2, as the layout qualifiers in the
// vertex shader fix them.
void lookUpLocations(SphereShader& s) {
    s.uniformMatrixModelView = glGetUniformLocation(s.program, "matrixModelView");
    s.uniformMatrixModelViewProjection =
        glGetUniformLocation(s.program, "matrixModelViewProjection");
    s.uniformMatrixNormal = glGetUniformLocation(s.program, "matrixNormal");
    s.uniformLightPosition = glGetUniformLocation(s.program, "lightPosition");
    s.uniformLightAmbient = glGetUniformLocation(s.program, "lightAmbient");
    s.uniformLightDiffuse = glGetUniformLocation(s.program, "lightDiffuse");
    s.uniformLightSpecular = glGetUniformLocation(s.program, "lightSpecular");
    s.uniformMaterialAmbient = glGetUniformLocation(s.program, "materialAmbient");
    s.uniformMaterialDiffuse = glGetUniformLocation(s.program, "materialDiffuse");
    s.uniformMaterialSpecular = glGetUniformLocation(s.program, "materialSpecular");
    s.uniformMaterialShininess = glGetUniformLocation(s.program, "materialShininess");
    s.uniformMap0 = glGetUniformLocation(s.program, "map0");
    s.uniformTextureUsed = glGetUniformLocation(s.program, "textureUsed");
    s.attribVertexPosition = glGetAttribLocation(s.program, "vertexPosition");
    s.attribVertexNormal = glGetAttribLocation(s.program, "vertexNormal");
    s.attribVertexTexCoord = glGetAttribLocation(s.program, "vertexTexCoord");
}

// glUniform writes to the program in use, so the caller must have made this one current. The
// values stay with the program, which is why drawing a frame sets only the three matrices.
void setFixedUniforms(const SphereShader& s) {
    // No matrix is applied to this vector: the light stays fixed to the viewer while the sphere
    // turns beneath it.
    const float lightPosition[] = {0.0f, 0.0f, 1.0f, 0.0f}; // directional, from the viewer
    const float lightAmbient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const float lightDiffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const float lightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float materialAmbient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float materialDiffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const float materialSpecular[] = {0.4f, 0.4f, 0.4f, 1.0f};
    glUniform4fv(s.uniformLightPosition, 1, lightPosition);
    glUniform4fv(s.uniformLightAmbient, 1, lightAmbient);
    glUniform4fv(s.uniformLightDiffuse, 1, lightDiffuse);
    glUniform4fv(s.uniformLightSpecular, 1, lightSpecular);
    glUniform4fv(s.uniformMaterialAmbient, 1, materialAmbient);
    glUniform4fv(s.uniformMaterialDiffuse, 1, materialDiffuse);
    glUniform4fv(s.uniformMaterialSpecular, 1, materialSpecular);
    glUniform1f(s.uniformMaterialShininess, 16.0f);
    // Texture unit 0, the one drawSphere activates before binding the sphere's texture.
    glUniform1i(s.uniformMap0, 0);
    glUniform1i(s.uniformTextureUsed, 1);
}

} // namespace

bool initSphereShader() {
    SphereShader& s = appState.sphereShader;
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    s.program = glCreateProgram();

    glShaderSource(vertexShader, 1, &sphereVertexShaderSource, nullptr);
    glShaderSource(fragmentShader, 1, &sphereFragmentShaderSource, nullptr);
    glCompileShader(vertexShader);
    glCompileShader(fragmentShader);
    // A failed compile goes on to the link, which then fails with its own log.
    checkCompiled(vertexShader, "===== Vertex Shader Log =====\n");
    checkCompiled(fragmentShader, "===== Fragment Shader Log =====\n");

    glAttachShader(s.program, vertexShader);
    glAttachShader(s.program, fragmentShader);
    glLinkProgram(s.program);
    glUseProgram(s.program);
    lookUpLocations(s);
    setFixedUniforms(s);
    glUseProgram(0);
    glDeleteShader(vertexShader); // they stay attached until the program goes
    glDeleteShader(fragmentShader);
    return checkLinked(s.program);
}

// Serves both the first upload and each later change of level: objects are generated only while
// their name is 0, and glBufferData replaces a buffer's whole store, so the new data may be larger
// or smaller than the old.
void uploadSphereBuffers() {
    if (appState.vao == 0) {
        glGenVertexArrays(1, &appState.vao);
    }
    // Bound first, because the index buffer binding and the attribute setup below are recorded in
    // the bound vertex array.
    glBindVertexArray(appState.vao);

    if (appState.vbo == 0) {
        glGenBuffers(1, &appState.vbo);
    }
    glBindBuffer(GL_ARRAY_BUFFER, appState.vbo);
    glBufferData(GL_ARRAY_BUFFER, sphere.interleavedSizeBytes(), sphere.interleavedData(),
                 GL_STATIC_DRAW);

    if (appState.ibo == 0) {
        glGenBuffers(1, &appState.ibo);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, appState.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sphere.indexSizeBytes(), sphere.indexData(),
                 GL_STATIC_DRAW);

    const SphereShader& s = appState.sphereShader;
    const GLsizei stride = sphere.interleavedStride();
    glEnableVertexAttribArray(s.attribVertexPosition);
    glEnableVertexAttribArray(s.attribVertexNormal);
    glEnableVertexAttribArray(s.attribVertexTexCoord);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
    // buffer must still be bound here. The offsets follow the interleaved layout: three position
    // floats fill bytes 0 to 11, three normal floats bytes 12 to 23, and the texture coordinates
    // start at 24.
    glVertexAttribPointer(s.attribVertexPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(0));
    glVertexAttribPointer(s.attribVertexNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(12));
    glVertexAttribPointer(s.attribVertexTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(24));

    // The vertex array is unbound before the index buffer. The other way round, it would record
    // the index buffer as 0 and glDrawElements would have no indices to read.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

namespace {

// A new 2-D texture made from the image `reader` holds, or 0 when none could be made.
std::uint32_t textureFromImage(const icosphere::BmpReader& reader) {
    GLenum format = 0;
    int bytesPerPixel = 0;
    // The format also serves as the texture's internal format. Any other depth returns before a GL
    // object is made.
    switch (reader.bitCount()) {
    case 24:
        format = GL_RGB;
        bytesPerPixel = 3;
        break;
    case 32:
        format = GL_RGBA;
        bytesPerPixel = 4;
        break;
    case 8:
        format = GL_RED;
        bytesPerPixel = 1;
        break; // grey: swizzled to (r, r, r, 1) below
    default:
        return 0;
    }
    // The upload reads width x height x bytesPerPixel bytes; never more than the reader holds.
    const long long needed =
        static_cast<long long>(reader.width()) * reader.height() * bytesPerPixel;
    // The product is formed in 64 bits: 30000 x 30000 at 3 bytes is 2,700,000,000, more than a
    // 32-bit int holds. A zero width or height gives 0 and is refused here too.
    if (reader.rgbPixels() == nullptr || needed <= 0 || needed > reader.dataSize()) {
        return 0;
    }
    // An image the driver cannot hold would leave an incomplete texture and a GL error.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (reader.width() > maxSize || reader.height() > maxSize) {
        return 0;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // This filter samples mipmaps, so the texture is incomplete until glGenerateMipmap has run
    // below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Without the swizzle a one-channel texture would be sampled as (r, 0, 0, 1) and look red.
    if (format == GL_RED) {
        const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }

    // The reader's rows are tightly packed; rows whose length is not a multiple of 4 bytes are
    // uploaded with an alignment of 1 for this upload only.
    const bool packedRows = (reader.width() * bytesPerPixel) % 4 != 0;
    // For example, 5 pixels of 3 bytes make a 15-byte row. With an alignment of 4, GL would step
    // 16 bytes from row to row, skewing the image and reading past its end.
    if (packedRows) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), reader.width(), reader.height(), 0,
                 format, GL_UNSIGNED_BYTE, reader.rgbPixels());
    if (packedRows) {
        // Back to the value setFixedGlState sets once for the whole program.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    // Has to follow the upload, since the smaller levels are computed from level 0.
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture; // stays bound to GL_TEXTURE_2D
}

} // namespace

std::uint32_t loadSphereTexture() {
    // A file that cannot be opened is a null stream, which the reader refuses as it refuses a
    // missing file.
    std::FILE* file = openFileToRead(textureFilePath(sphereTextureFile));
    icosphere::BmpReader reader;
    const bool read = reader.read(file);
    // The stream was opened here, so it is closed here whether or not the read succeeded; fclose
    // must not be given a null stream.
    if (file != nullptr) {
        std::fclose(file);
    }
    return read ? textureFromImage(reader) : 0;
}

// Hands the name to the reader as given, without textureFilePath. As above, 0 means that either
// the read or the making of the texture failed.
std::uint32_t loadSphereTexture(const char* fileName) {
    icosphere::BmpReader reader;
    return reader.read(fileName) ? textureFromImage(reader) : 0;
}
