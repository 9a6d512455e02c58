#pragma once

// The text shader's GLSL 3.30 sources, in a namespace of their own beside the sphere's.
namespace textshader {

extern const char* const vertexSource;
extern const char* const fragmentSource;

} // namespace textshader
