// Vector helpers and the base icosahedron. Every operation is a separate single-precision step in
// a fixed order: the smooth build welds vertices by exact texture-coordinate equality, so a
// reordered sum would change which points meet.
#include "Icosphere.h"

#include <cmath>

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

Vec3 faceNormal(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    const Vec3 e1{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const Vec3 e2{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    const Vec3 w{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float len = std::sqrt((w.x * w.x + w.y * w.y) + w.z * w.z);
    // Written so that a NaN length fails the test too.
    if (len > 1e-6f) {
        const float k = 1.0f / len;
        return {k * w.x, k * w.y, k * w.z};
    }
    return {0.0f, 0.0f, 0.0f};
}

Vec3 projectToRadius(const Vec3& p, float radius) {
    const float len = std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
    const float k = radius / len;
    return {k * p.x, k * p.y, k * p.z};
}

Vec3 unitVector(const Vec3& p) {
    const float len = std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
    const float k = 1.0f / len;
    return {p.x * k, p.y * k, p.z * k};
}

Vec3 interpolate(const Vec3& a, const Vec3& b, float f) {
    return {(b.x - a.x) * f + a.x, (b.y - a.y) * f + a.y, (b.z - a.z) * f + a.z};
}

Vec2 interpolate(const Vec2& a, const Vec2& b, float f) {
    return {(b.x - a.x) * f + a.x, (b.y - a.y) * f + a.y};
}
