/*
 * Asks GL for a build status and, only on failure, fetches the info log and prints it to standard
 * output.
 */
#include "ShaderCheck.h"

#include <glad/gl.h>

#include <iostream>

namespace {

void printLog(const char* header, const char* log) {
    std::cout << header << log << '\n' << std::flush;
}

} // namespace

bool checkCompiled(std::uint32_t shader, const char* header) {
    // Starting from GL_FALSE makes a query that writes nothing count as a failure.
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    // Zero-filled, so the log prints as empty if GL writes nothing.
    char log[shaderLogBufferSize] = {};
    glGetShaderInfoLog(shader, shaderLogBufferSize, nullptr, log);
    printLog(header, log);
    return false;
}

bool checkLinked(std::uint32_t program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    char log[shaderLogBufferSize] = {};
    glGetProgramInfoLog(program, shaderLogBufferSize, nullptr, log);
    printLog("===== GLSL Program Log =====\n", log);
    return false;
}
