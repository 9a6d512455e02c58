#pragma once

#include <cstdint>

// The texture image the program reads from its working directory (or, when it is not there,
// from where it was installed with the program: TexturePath.h).
constexpr const char* sphereTextureFile = "icosahedron_template3.bmp";

// The built-in GLSL 3.30 sources of the sphere's program.
extern const char* const sphereVertexShaderSource;
extern const char* const sphereFragmentShaderSource;

// Builds the sphere's program into appState.sphereShader, looks up its locations and sets the
// fixed light and material values. Prints the logs of a failed build; true when it linked.
bool initSphereShader();

// Creates the vertex array and both buffers when their names are 0, then (re)fills them from
// the current geometry of `sphere`.
void uploadSphereBuffers();

// A new 2-D texture made from the image file, or 0 (silently) when none could be made. Without
// an argument, the file is sphereTextureFile, looked up by textureFilePath.
std::uint32_t loadSphereTexture();
std::uint32_t loadSphereTexture(const char* fileName);
