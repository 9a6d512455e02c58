#pragma once

#include <cstdint>

// The text shader's sources and the two log helpers behind buildTextShader. In a namespace of
// their own: the sphere's shader code has helpers of the same kind.
namespace textshader {

// GLSL 3.30 sources.
extern const char* const vertexSource;
extern const char* const fragmentSource;

// Whether the shader compiled. When it did not, prints header, its info log (read into a
// 2048-byte buffer, so at most 2047 characters) and an end of line. Needs a current context.
bool checkCompiled(std::uint32_t shader, const char* header);

// Whether the program linked. When it did not, prints "===== GLSL Program Log =====\n", its info
// log (at most 2047 characters) and an end of line. Needs a current context.
bool checkLinked(std::uint32_t program);

} // namespace textshader
