#pragma once

#include <cstdint>

// Shader build checks that print what failed. Logs are fetched into a 2048-character buffer,
// so longer logs are cut to 2047 characters.
constexpr int shaderLogBufferSize = 2048;

// Prints header, the compile log and an end of line when the shader failed to compile.
void reportCompile(std::uint32_t shader, const char* header);

// True when the program linked; otherwise prints "===== GLSL Program Log =====" and its log.
bool reportLink(std::uint32_t program);
