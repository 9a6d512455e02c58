// Stands in for the desktop's generated loader when the program is built for the web: WebGL 2
// is OpenGL ES 3.0, whose entry points the browser provides without any loading. The few desktop
// calls that WebGL 2 lacks or restricts are routed to WebGlCompat.cpp, which gives the same
// pictures another way; everything else is ES 3.0 as it is.
#pragma once

#include <GLES3/gl3.h>

// Desktop names that ES 3.0 has no use for.
#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46

namespace webgl {

// There is no loader to run: the entry points are there once the context is.
template <typename ProcAddress> int loadGl(ProcAddress) {
    return 1;
}

// The polygon mode, kept here and honoured by the two draw calls below.
void polygonMode(GLenum face, GLenum mode);
void drawElements(GLenum mode, GLsizei count, GLenum type, const void* offset);
void drawArrays(GLenum mode, GLint first, GLsizei count);

// Element buffers are also kept on the CPU, where the line mode finds the triangles' edges.
void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void deleteBuffers(GLsizei count, const GLuint* buffers);
void deleteTextures(GLsizei count, const GLuint* textures);

// GLSL 3.30 sources are handed over as GLSL ES 3.00.
void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);

// The swizzle is kept for the bound texture and applied on the CPU when a one-channel image is
// uploaded; ES 3.0 has no unsized one-channel format either, so it goes up as RGBA.
void texParameteriv(GLenum target, GLenum name, const GLint* values);
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);

} // namespace webgl

#define gladLoadGL webgl::loadGl
#define glPolygonMode webgl::polygonMode
#define glDrawElements webgl::drawElements
#define glDrawArrays webgl::drawArrays
#define glBufferData webgl::bufferData
#define glDeleteBuffers webgl::deleteBuffers
#define glShaderSource webgl::shaderSource
#define glDeleteTextures webgl::deleteTextures
#define glTexParameteriv webgl::texParameteriv
#define glTexImage2D webgl::texImage2D
#define glClearDepth(depth) glClearDepthf(static_cast<GLfloat>(depth))
