// The base icosahedron. Every operation is a separate single-precision step in a fixed order,
// like the vector helpers of VecMath.h.
#include "Icosphere.h"

#include <cmath>

namespace icosphere {

std::array<Vec3, 12> icosahedronPositions(float radius) {
    const float pi = std::acos(-1.0f);
    const float stepH = (pi / 180.0f) * 72.0f; // 72 degrees between ring neighbours
    const float elevation = std::atan(0.5f);   // both rings, about 26.565 degrees
    const float z = std::sin(elevation) * radius;
    const float xy = std::cos(elevation) * radius;

    // The lower ring is turned half a step against the upper one.
    float lowerAngle = (-pi) * 0.5f;
    float upperAngle = lowerAngle - stepH * 0.5f;

    std::array<Vec3, 12> vertices{};
    vertices[0] = {0.0f, 0.0f, radius};
    for (int i = 1; i <= 5; ++i) {
        vertices[i] = {std::cos(upperAngle) * xy, std::sin(upperAngle) * xy, z};
        vertices[i + 5] = {std::cos(lowerAngle) * xy, std::sin(lowerAngle) * xy, -z};
        upperAngle = upperAngle + stepH;
        lowerAngle = lowerAngle + stepH;
    }
    vertices[11] = {0.0f, 0.0f, -radius};
    return vertices;
}

} // namespace icosphere
