// Vector helpers of the geometry. Every operation is a separate single-precision step in a fixed
// order: the smooth build welds vertices by exact texture-coordinate equality, so a reordered sum
// would change which points meet. Inline, because the builds call them for every point.
#pragma once

#include "Vec.h"

#include <cmath>

namespace icosphere {

// The unit normal of any triangle whose corners are finite floats, for faceNormal: (0, 0, 0)
// when it is degenerate, that is when the cross product of its edges p2 - p1 and p3 - p1 is no
// longer than 1e-6 times the product of their lengths (the sine of the angle at p1), which
// takes in three collinear or coincident corners up to the rounding of their coordinates; also
// (0, 0, 0) when a corner is infinite or not a number. Works at every scale a float has.
Vec3 faceNormalAtAnyScale(const Vec3& p1, const Vec3& p2, const Vec3& p3);

// The steps of faceNormal's single-precision path, for a loop over many triangles that keeps
// every lane on that path and takes faceNormalAtAnyScale afterwards for the few outside its range:
// the cross product of the edges p2 - p1 and p3 - p1, its length, the range test and the scaling.
inline Vec3 edgeCross(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    const Vec3 e1{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const Vec3 e2{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    return {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
}
inline float crossLength(const Vec3& w) {
    return std::sqrt((w.x * w.x + w.y * w.y) + w.z * w.z);
}
// Written so that a NaN length fails the test too. Below 2^126 the reciprocal is a normal float,
// so unitCross is a unit vector up to rounding.
inline bool crossInRange(float len) {
    return len > 1e-6f && len < 0x1p126f;
}
inline Vec3 unitCross(const Vec3& w, float len) {
    const float k = 1.0f / len;
    return {k * w.x, k * w.y, k * w.z};
}

// The unit normal of a counter-clockwise triangle, or (0, 0, 0) when it is degenerate (see
// faceNormalAtAnyScale). Most triangles take the single-precision path above; those whose cross
// product is shorter than 1e-6 or too long for its squares and reciprocal in single precision
// (tiny or huge ones, or degenerate) take faceNormalAtAnyScale.
inline Vec3 faceNormal(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    const Vec3 w = edgeCross(p1, p2, p3);
    const float len = crossLength(w);
    if (crossInRange(len)) {
        return unitCross(w, len);
    }
    // Copied out by member: returned straight, the call's result slot is also where the common
    // path above stores its three floats, which WebAssembly then reads back as one 64-bit load,
    // too early for the stores to forward. wasm flat build 17.6 -> 15.0 ms at level 200 (7 rounds)
    const Vec3 n = faceNormalAtAnyScale(p1, p2, p3);
    return {n.x, n.y, n.z};
}

inline Vec3 projectToRadius(const Vec3& p, float radius) {
    const float len = std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
    const float k = radius / len;
    return {k * p.x, k * p.y, k * p.z};
}

inline Vec3 unitVector(const Vec3& p) {
    const float len = std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
    const float k = 1.0f / len;
    return {p.x * k, p.y * k, p.z * k};
}

inline Vec3 interpolate(const Vec3& a, const Vec3& b, float f) {
    return {(b.x - a.x) * f + a.x, (b.y - a.y) * f + a.y, (b.z - a.z) * f + a.z};
}

inline Vec2 interpolate(const Vec2& a, const Vec2& b, float f) {
    return {(b.x - a.x) * f + a.x, (b.y - a.y) * f + a.y};
}

} // namespace icosphere
