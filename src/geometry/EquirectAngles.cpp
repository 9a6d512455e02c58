// The equirectangular mapping's arc tangents, a file of their own: the npm module builds it with
// SIMD (npm/CMakeLists.txt), the rest of the mapping without, which keeps the module smaller.
#include "EquirectAngles.h"

#include <cmath>

namespace icosphere {

namespace {

// atan(a / b) / pi for 0 <= a <= b, b > 0, in float from basic operations alone, so that every
// platform's build gives the same bits (the C libraries' atan2f differ in the last bit: glibc and
// emscripten's musl do). Above tan(pi / 8), atan(a / b) = pi / 4 + atan r with
// r = (a - b) / (a + b): |r| <= tan(pi / 8) either way, for one division, where eleven terms of
// the series leave an error under 1e-10, far under the float the result is stored in (the float
// arithmetic itself rounds to within a few units of its last place). In double with a table of
// atan(j / 8), two divisions each, the build alone at level 16 took 0.085 ms in node, 0.069 so.
float halfTurnsOfRatio(float a, float b) {
    const bool high = a > 0.41421356f * b;
    const float r = (high ? a - b : a) / (high ? a + b : b);
    const float r2 = r * r;
    float series = 1.0f / 21.0f;
    series = 1.0f / 19.0f - r2 * series;
    series = 1.0f / 17.0f - r2 * series;
    series = 1.0f / 15.0f - r2 * series;
    series = 1.0f / 13.0f - r2 * series;
    series = 1.0f / 11.0f - r2 * series;
    series = 1.0f / 9.0f - r2 * series;
    series = 1.0f / 7.0f - r2 * series;
    series = 1.0f / 5.0f - r2 * series;
    series = 1.0f / 3.0f - r2 * series;
    series = 1.0f - r2 * series;
    constexpr float inversePi = static_cast<float>(1.0 / 3.14159265358979323846);
    return (high ? 0.25f : 0.0f) + r * series * inversePi;
}

// atan2(y, x) / pi in [-1, 1], -1 for y = -0 and x < 0 as the C library's; 0 at the origin. In
// half turns rather than radians, so that the poles' v are exactly 0 and 1.
float halfTurns(float y, float x) {
    const float ay = std::fabs(y);
    const float ax = std::fabs(x);
    const bool steep = ay > ax;
    const float small = steep ? ax : ay;
    const float large = steep ? ay : ax;
    // 0 / 0 at the origin: large = 1 leaves atan(0) = 0.
    const float first = halfTurnsOfRatio(small, large > 0.0f ? large : 1.0f);
    const float octant = steep ? 0.5f - first : first;
    const float half = x < 0.0f ? 1.0f - octant : octant;
    // half >= 0: the same bits as a negation where y's sign is set, and a lane operation.
    return std::copysign(half, y);
}

} // namespace

// u and v of `count` <= angleBatch vertices from their normals. The arc tangents run over the
// batch in one loop of independent lanes, which clang turns into four-wide SIMD where the
// build has it (wasm), the same operations in each lane: the same bits as one vertex at a time.
void longitudeLatitude(const float* normals, std::size_t count, float* uv) {
    float ys[2 * angleBatch];
    float xs[2 * angleBatch];
    for (std::size_t k = 0; k < count; ++k) {
        const float x = normals[3 * k];
        const float y = normals[3 * k + 1];
        ys[2 * k] = y;
        xs[2 * k] = x;
        ys[2 * k + 1] = std::sqrt(x * x + y * y);
        xs[2 * k + 1] = normals[3 * k + 2];
    }
    for (std::size_t i = 0; i < 2 * count; ++i) {
        uv[i] = halfTurns(ys[i], xs[i]);
    }
    for (std::size_t k = 0; k < count; ++k) {
        uv[2 * k] = uv[2 * k] * 0.5f + 0.5f;
    }
}

} // namespace icosphere
