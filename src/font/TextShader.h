#pragma once

#include <cstdint>

// The text shader's GLSL 3.30 sources.
extern const char* const textVertexShaderSource;
extern const char* const textFragmentShaderSource;

// Whether the shader compiled. When it did not, prints header, its info log (read into a
// 2048-byte buffer, so at most 2047 characters) and an end of line. Needs a current context.
bool checkShaderCompiled(std::uint32_t shader, const char* header);

// Whether the program linked. When it did not, prints "===== GLSL Program Log =====\n", its info
// log (at most 2047 characters) and an end of line. Needs a current context.
bool checkProgramLinked(std::uint32_t program);
