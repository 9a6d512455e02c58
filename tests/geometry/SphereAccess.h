#pragma once

#include <icosphere/Icosphere.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>

namespace icosphere {

// Vertex k of a built sphere, read from the separate arrays.
inline Vec3 positionOf(const Icosphere& sphere, std::uint32_t k) {
    // Three floats per vertex, so vertex 2 starts at float 6. The index is not checked here; the
    // caller keeps k below vertexCount().
    const auto& p = sphere.positions();
    return {p[3 * k], p[3 * k + 1], p[3 * k + 2]};
}
inline Vec3 normalOf(const Icosphere& sphere, std::uint32_t k) {
    const auto& n = sphere.normals();
    return {n[3 * k], n[3 * k + 1], n[3 * k + 2]};
}
inline Vec2 texCoordOf(const Icosphere& sphere, std::uint32_t k) {
    const auto& t = sphere.texCoords();
    return {t[2 * k], t[2 * k + 1]};
}

// The welded vertex at a texture coordinate, or nullptr.
inline const std::uint32_t* sharedVertexAt(const Icosphere& sphere, const Vec2& texCoord) {
    // The map compares keys against the sphere's own texture coordinates, so both must come from
    // the same sphere.
    return sphere.sharedVertexMap().find({texCoord.x, texCoord.y}, sphere.texCoords());
}

// A layout coordinate (k, m) in units of the texture steps.
inline Vec2 layout(float k, float m) {
    return {k * textureStepS, m * textureStepT};
}

// Widening first makes each product of two floats exact; only the sums can round.
inline double dot(const Vec3& a, const Vec3& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
inline double length(const Vec3& a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 centroid(const Vec3& a, const Vec3& b, const Vec3& c) {
    return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
}

// The direction the order of a triangle's corners turns, (b - a) x (c - a), in double so that it
// holds for the tiniest and the largest triangles: outward for one listed counter-clockwise from
// outside, whatever normal the build stored.
struct Turn {
    double x, y, z;
};
inline Turn turnOf(const Vec3& a, const Vec3& b, const Vec3& c) {
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    return {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
            e1[0] * e2[1] - e1[1] * e2[0]};
}
inline double dot(const Turn& turn, const Vec3& v) {
    return turn.x * v.x + turn.y * v.y + turn.z * v.z;
}

// Exact comparison without tolerance: 0 equals -0, and NaN equals nothing.
inline bool operator==(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator==(const Vec2& a, const Vec2& b) {
    return a.x == b.x && a.y == b.y;
}
// Nine significant digits tell any two different floats apart, so a last-bit mismatch is visible
// in the failure text.
inline std::ostream& operator<<(std::ostream& out, const Vec3& v) {
    return out << std::setprecision(9) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& out, const Vec2& v) {
    return out << std::setprecision(9) << '(' << v.x << ", " << v.y << ')';
}

} // namespace icosphere
