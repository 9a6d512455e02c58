// The arc tangents of the equirectangular mapping (EquirectSphere.h), a batch of vertices at a
// time. Internal to the library.
#pragma once

#include <cstddef>

namespace icosphere {

// The most vertices one call of longitudeLatitude takes: its arguments fit 2 KB of stack.
constexpr std::size_t angleBatch = 128;

// u and v (EquirectSphere.h) of `count` <= angleBatch vertices from their normals (x, y, z each),
// written to uv as pairs.
void longitudeLatitude(const float* normals, std::size_t count, float* uv);

} // namespace icosphere
