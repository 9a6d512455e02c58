// The desktop calls that WebGL 2 lacks, done another way with the same result on screen.
// This file talks to the real ES 3.0 entry points: it must not see the stand-in's macros.
#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace webgl {

namespace {

constexpr GLenum glPoint = 0x1B00;
constexpr GLenum glLine = 0x1B01;
constexpr GLenum glFill = 0x1B02;
constexpr GLenum glTextureSwizzleRgba = 0x8E46;

GLenum currentPolygonMode = glFill;

constexpr const char* pointSizeUniform = "webglCompatPointSize";

GLuint boundName(GLenum binding) {
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

// Device pixels to a CSS pixel, at least one.
float cssPixel() {
    const double ratio = emscripten_get_device_pixel_ratio();
    return ratio > 1.0 ? static_cast<float>(ratio) : 1.0f;
}

// Before a draw of points: the current program's points one CSS pixel wide. The location is
// looked up each time, a program's names being free to change with each link.
void setPointSize() {
    const GLuint program = boundName(GL_CURRENT_PROGRAM);
    if (program == 0) {
        return;
    }
    const GLint location = glGetUniformLocation(program, pointSizeUniform);
    if (location >= 0) {
        glUniform1f(location, cssPixel());
    }
}

// The bytes last given to each element buffer, and how often they were replaced.
struct IndexCopy {
    std::vector<unsigned char> bytes;
    unsigned version = 0;
};
std::map<GLuint, IndexCopy> indexCopies;
unsigned nextVersion = 1;

std::uint32_t indexAt(const IndexCopy& copy, GLenum type, std::size_t i) {
    if (type == GL_UNSIGNED_INT) {
        std::uint32_t value = 0;
        std::memcpy(&value, copy.bytes.data() + i * 4, 4);
        return value;
    }
    if (type == GL_UNSIGNED_SHORT) {
        std::uint16_t value = 0;
        std::memcpy(&value, copy.bytes.data() + i * 2, 2);
        return value;
    }
    return copy.bytes[i];
}

std::size_t indexSize(GLenum type) {
    return type == GL_UNSIGNED_INT ? 4 : type == GL_UNSIGNED_SHORT ? 2 : 1;
}

bool isTriangles(GLenum mode) {
    return mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
}

// Calls visit(a, b, c) with the positions of each triangle that `count` vertices make in `mode`.
template <typename Visit> void forEachTriangle(GLenum mode, std::size_t count, Visit visit) {
    if (count < 3) {
        return;
    }
    if (mode == GL_TRIANGLES) {
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            visit(i, i + 1, i + 2);
        }
    } else if (mode == GL_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < count; ++i) {
            visit(i, i + 1, i + 2);
        }
    } else {
        for (std::size_t i = 1; i + 1 < count; ++i) {
            visit(0, i, i + 1);
        }
    }
}

// Every triangle as its three edges, in the order the desktop's line mode draws them; `vertex`
// maps a position to the vertex it names.
template <typename Vertex>
std::vector<std::uint32_t> triangleEdges(GLenum mode, std::size_t count, Vertex vertex) {
    std::vector<std::uint32_t> edges;
    forEachTriangle(mode, count, [&](std::size_t a, std::size_t b, std::size_t c) {
        const std::uint32_t va = vertex(a), vb = vertex(b), vc = vertex(c);
        edges.insert(edges.end(), {va, vb, vb, vc, vc, va});
    });
    return edges;
}

// An element buffer of triangle edges, refilled only when what it was made from changes.
struct EdgeBuffer {
    GLuint name = 0;
    std::array<std::uintptr_t, 5> madeFrom{};
    GLsizei count = 0;
};
EdgeBuffer elementEdges; // from an element buffer's triangles
EdgeBuffer arrayEdges;   // from consecutive vertices

template <typename Make>
void drawEdges(EdgeBuffer& buffer, const std::array<std::uintptr_t, 5>& key, Make make) {
    const GLuint previous = boundName(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (buffer.name == 0) {
        glGenBuffers(1, &buffer.name);
        buffer.madeFrom = {};
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.name);
    if (buffer.madeFrom != key || buffer.count == 0) {
        const std::vector<std::uint32_t> edges = make();
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(edges.size() * sizeof(std::uint32_t)), edges.data(),
                     GL_DYNAMIC_DRAW);
        buffer.madeFrom = key;
        buffer.count = static_cast<GLsizei>(edges.size());
    }
    glDrawElements(GL_LINES, buffer.count, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, previous); // the vertex array keeps its own buffer
}

struct Swizzle {
    std::array<GLint, 4> channels{GL_RED, GL_ZERO, GL_ZERO, GL_ONE};
};
std::map<GLuint, Swizzle> swizzles;

std::uint8_t swizzled(GLint channel, std::uint8_t red) {
    switch (channel) {
    case GL_RED:
        return red;
    case GL_ONE:
    case GL_ALPHA: // a one-channel image has alpha 1
        return 255;
    default: // GL_ZERO, and green and blue, which a one-channel image lacks
        return 0;
    }
}

// One-channel rows (laid out with the current unpack alignment) as RGBA through the swizzle.
std::vector<std::uint8_t> expandRed(const std::uint8_t* red, GLsizei width, GLsizei height,
                                    const Swizzle& swizzle) {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const std::size_t stride = (static_cast<std::size_t>(width) + alignment - 1) /
                               static_cast<std::size_t>(alignment) *
                               static_cast<std::size_t>(alignment);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::size_t out = 0;
    for (GLsizei y = 0; y < height; ++y) {
        const std::uint8_t* row = red + static_cast<std::size_t>(y) * stride;
        for (GLsizei x = 0; x < width; ++x) {
            for (const GLint channel : swizzle.channels) {
                rgba[out++] = swizzled(channel, row[x]);
            }
        }
    }
    return rgba;
}

// "#version 330" and the rest of the source, which GLSL ES 3.00 reads as it is once its own
// version line and a default float precision stand before it. WebGL leaves the size of a point
// undefined unless the vertex stage writes it, so the stage is wrapped in one that writes the
// size of one CSS pixel (pointSizeUniform, set at each point draw): the desktop's one pixel of
// its window's units, which a HiDPI screen would otherwise shrink to one of its tiny pixels.
std::string asEsSource(const std::string& source, bool vertexStage) {
    std::string body = source;
    if (body.rfind("#version", 0) == 0) {
        const std::size_t end = body.find('\n');
        body = end == std::string::npos ? std::string() : body.substr(end + 1);
    }
    std::string es = "#version 300 es\nprecision highp float;\n";
    if (!vertexStage) {
        return es + "#line 2\n" + body;
    }
    es += "#define main programMain\n#line 2\n" + body;
    es += "\n#undef main\nuniform float " + std::string(pointSizeUniform) +
          ";\nvoid main() {\n    programMain();\n    gl_PointSize = " + pointSizeUniform + ";\n}\n";
    return es;
}

} // namespace

void polygonMode(GLenum /*face*/, GLenum mode) {
    if (mode == glPoint || mode == glLine || mode == glFill) {
        currentPolygonMode = mode;
    }
}

void drawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
    if (currentPolygonMode == glFill || !isTriangles(mode)) {
        glDrawElements(mode, count, type, offset);
        return;
    }
    if (currentPolygonMode == glPoint) {
        setPointSize();
        glDrawElements(GL_POINTS, count, type, offset);
        return;
    }
    const GLuint source = boundName(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    const auto found = indexCopies.find(source);
    if (found == indexCopies.end() || count <= 0) {
        return;
    }
    const IndexCopy& copy = found->second;
    const std::size_t first = reinterpret_cast<std::uintptr_t>(offset) / indexSize(type);
    if ((first + static_cast<std::size_t>(count)) * indexSize(type) > copy.bytes.size()) {
        return; // the desktop would read past the buffer; draw nothing rather than guess
    }
    const std::array<std::uintptr_t, 5> key{source, copy.version, type, first,
                                            static_cast<std::uintptr_t>(count)};
    drawEdges(elementEdges, key, [&] {
        return triangleEdges(mode, static_cast<std::size_t>(count),
                             [&](std::size_t i) { return indexAt(copy, type, first + i); });
    });
}

void drawArrays(GLenum mode, GLint first, GLsizei count) {
    if (currentPolygonMode == glFill || !isTriangles(mode)) {
        glDrawArrays(mode, first, count);
        return;
    }
    if (currentPolygonMode == glPoint) {
        setPointSize();
        glDrawArrays(GL_POINTS, first, count);
        return;
    }
    if (first < 0 || count <= 0) {
        return;
    }
    const std::array<std::uintptr_t, 5> key{0, 0, mode, static_cast<std::uintptr_t>(first),
                                            static_cast<std::uintptr_t>(count)};
    drawEdges(arrayEdges, key, [&] {
        return triangleEdges(mode, static_cast<std::size_t>(count), [&](std::size_t i) {
            return static_cast<std::uint32_t>(first + static_cast<GLint>(i));
        });
    });
}

void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    glBufferData(target, size, data, usage);
    if (target != GL_ELEMENT_ARRAY_BUFFER) {
        return;
    }
    IndexCopy& copy = indexCopies[boundName(GL_ELEMENT_ARRAY_BUFFER_BINDING)];
    const auto* bytes = static_cast<const unsigned char*>(data);
    copy.bytes.assign(static_cast<std::size_t>(size), 0);
    if (bytes != nullptr && size > 0) {
        copy.bytes.assign(bytes, bytes + size);
    }
    copy.version = nextVersion++;
}

void deleteBuffers(GLsizei count, const GLuint* buffers) {
    for (GLsizei i = 0; i < count; ++i) {
        indexCopies.erase(buffers[i]);
    }
    glDeleteBuffers(count, buffers);
}

void deleteTextures(GLsizei count, const GLuint* textures) {
    for (GLsizei i = 0; i < count; ++i) {
        swizzles.erase(textures[i]);
    }
    glDeleteTextures(count, textures);
}

void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                  const GLint* lengths) {
    std::string source;
    for (GLsizei i = 0; i < count; ++i) {
        if (lengths != nullptr && lengths[i] >= 0) {
            source.append(strings[i], static_cast<std::size_t>(lengths[i]));
        } else {
            source.append(strings[i]);
        }
    }
    GLint stage = 0;
    glGetShaderiv(shader, GL_SHADER_TYPE, &stage);
    const std::string es = asEsSource(source, stage == GL_VERTEX_SHADER);
    const GLchar* text = es.c_str();
    glShaderSource(shader, 1, &text, nullptr);
}

void texParameteriv(GLenum target, GLenum name, const GLint* values) {
    if (name != glTextureSwizzleRgba) {
        glTexParameteriv(target, name, values);
        return;
    }
    Swizzle& swizzle = swizzles[boundName(GL_TEXTURE_BINDING_2D)];
    for (int i = 0; i < 4; ++i) {
        swizzle.channels[static_cast<std::size_t>(i)] = values[i];
    }
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    if (format != GL_RED || type != GL_UNSIGNED_BYTE || pixels == nullptr) {
        glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
        return;
    }
    const auto found = swizzles.find(boundName(GL_TEXTURE_BINDING_2D));
    const Swizzle swizzle = found == swizzles.end() ? Swizzle{} : found->second;
    const std::vector<std::uint8_t> rgba =
        expandRed(static_cast<const std::uint8_t*>(pixels), width, height, swizzle);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4); // RGBA rows are always a multiple of 4 bytes
    glTexImage2D(target, level, GL_RGBA, width, height, border, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

} // namespace webgl
