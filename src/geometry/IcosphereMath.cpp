// The base icosahedron, and the face normal of triangles too small or too large for the
// single-precision path of faceNormal. Every operation is a separate step in a fixed order, like
// the vector helpers of VecMath.h.
#include "Icosphere.h"

#include <cmath>
#include <limits>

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

// In double precision every product of two floats is exact, and no finite float corners can
// overflow or underflow the squares of the cross product (they stay within about 1e-180 and
// 1e156), so the triangle needs no scaling and the threshold no absolute size.
Vec3 faceNormalAtAnyScale(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    const double e1x = double{p2.x} - double{p1.x};
    const double e1y = double{p2.y} - double{p1.y};
    const double e1z = double{p2.z} - double{p1.z};
    const double e2x = double{p3.x} - double{p1.x};
    const double e2y = double{p3.y} - double{p1.y};
    const double e2z = double{p3.z} - double{p1.z};
    const double wx = e1y * e2z - e1z * e2y;
    const double wy = e1z * e2x - e1x * e2z;
    const double wz = e1x * e2y - e1y * e2x;
    const double len = std::sqrt((wx * wx + wy * wy) + wz * wz);
    const double edges = std::sqrt((e1x * e1x + e1y * e1y) + e1z * e1z) *
                         std::sqrt((e2x * e2x + e2y * e2y) + e2z * e2z);
    // Written so that NaNs and infinities fail the test too.
    if (!(len > 1e-6 * edges && len <= std::numeric_limits<double>::max())) {
        return {0.0f, 0.0f, 0.0f};
    }
    const double k = 1.0 / len;
    return {static_cast<float>(k * wx), static_cast<float>(k * wy), static_cast<float>(k * wz)};
}

} // namespace icosphere
