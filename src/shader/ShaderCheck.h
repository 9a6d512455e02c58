#pragma once

#include <cstdint>

// Shader build checks shared by the program's two shader programs, the sphere's (src/app) and
// the text's (src/font). Logs are read into a 2048-character buffer, so longer logs are cut to 2047.
// Both need a current context.
constexpr int shaderLogBufferSize = 2048;

// Whether the shader compiled. When it did not, prints header, its info log and an end of line.
bool checkCompiled(std::uint32_t shader, const char* header);

// Whether the program linked. When it did not, prints "===== GLSL Program Log =====\n", its info
// log and an end of line.
bool checkLinked(std::uint32_t program);
