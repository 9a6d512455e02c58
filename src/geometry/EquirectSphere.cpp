#include "EquirectSphere.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace icosphere {

namespace {

constexpr double pi = 3.14159265358979323846;

// atan(j / 8) for j = 0 to 8, to double precision.
constexpr double eighthArcTangents[9] = {0.0,
                                         0.12435499454676144,
                                         0.24497866312686414,
                                         0.35877067027057225,
                                         0.4636476090008061,
                                         0.5585993153435624,
                                         0.6435011087932844,
                                         0.7188299996216245,
                                         0.7853981633974483};

// atan(a / b) for 0 <= a <= b, b > 0, from basic operations alone, so that every platform's build
// gives the same bits (the C libraries' atan2f differ in the last bit: glibc and emscripten's
// musl do). atan(a / b) = atan c + atan r with c = j / 8 the nearest eighth and
// r = (a - c b) / (b + c a), |r| < 1/15, where four terms of the series leave an error under
// 2e-12, far under the float the result is rounded to. At level 256 the whole mapping took 70 ms
// with a longer series and three divisions; its vertex pass alone 13.7 ms finding j by
// comparisons, 9.9 ms by this division.
double arcTangentOfRatio(double a, double b) {
    const int j = static_cast<int>(a / b * 8.0 + 0.5);
    const double c = j * 0.125;
    const double r = (a - c * b) / (b + c * a);
    const double r2 = r * r;
    const double series = r * (1.0 - r2 * (1.0 / 3.0 - r2 * (1.0 / 5.0 - r2 * (1.0 / 7.0))));
    return eighthArcTangents[j] + series;
}

// atan2(y, x) in (-pi, pi], -pi for y = -0 and x < 0 as the C library's; 0 at the origin.
double arcTangent(double y, double x) {
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    const bool steep = ay > ax;
    const double small = steep ? ax : ay;
    const double large = steep ? ay : ax;
    // 0 / 0 at the origin: large = 1 leaves atan(0) = 0.
    const double first = arcTangentOfRatio(small, large > 0.0 ? large : 1.0);
    const double octant = steep ? pi / 2.0 - first : first;
    const double half = x < 0.0 ? pi - octant : octant;
    return std::signbit(y) ? -half : half;
}

// The poles' normals are exactly (0, 0, 1) and (0, 0, -1); no other point has x = y = 0.
bool isPole(const float* normal) {
    return normal[0] == 0.0f && normal[1] == 0.0f;
}

Vec2 longitudeLatitude(const float* n) {
    const double x = n[0];
    const double y = n[1];
    // Products with the reciprocals, not quotients: two divisions fewer a vertex.
    const float u = static_cast<float>(arcTangent(y, x) * (0.5 / pi) + 0.5);
    const float v = static_cast<float>(arcTangent(std::sqrt(x * x + y * y), n[2]) * (1.0 / pi));
    return {u, v};
}

} // namespace

EquirectSphere::EquirectSphere(const Icosphere& smoothSphere, bool interleaved) {
    if (smoothSphere.smooth()) {
        map(smoothSphere, interleaved);
    }
}

EquirectSphere::EquirectSphere(float radius, int subdivision, bool interleaved)
    : EquirectSphere(Icosphere(radius, subdivision, true), interleaved) {}

void EquirectSphere::map(const Icosphere& s, bool interleaved) {
    const std::size_t base = s.vertexCount();
    smoothVertexCount_ = static_cast<std::uint32_t>(base);
    // Room for the seam copies (fewer than 8 n + 8), so that appending them copies nothing.
    const std::size_t room =
        base + 8 * static_cast<std::size_t>(s.subdivision() > 1 ? s.subdivision() : 1) + 8;
    positions_.reserve(3 * room);
    normals_.reserve(3 * room);
    texCoords_.reserve(2 * room);
    // Grown without a fill, then copied as blocks: the allocator's element-wise construct made
    // the copies a fifth of the mapping's time.
    positions_.resize(s.positions().size());
    normals_.resize(s.normals().size());
    indices_.resize(s.indices().size());
    std::copy(s.positions().begin(), s.positions().end(), positions_.begin());
    std::copy(s.normals().begin(), s.normals().end(), normals_.begin());
    std::copy(s.indices().begin(), s.indices().end(), indices_.begin());
    texCoords_.resize(base * 2);
    // Per vertex: a pole's, and whether its u was given to a triangle.
    enum : std::uint8_t { ordinary = 0, pole = 1, poleTaken = 2 };
    std::vector<std::uint8_t> kind(base);
    for (std::size_t k = 0; k < base; ++k) {
        const float* n = &normals_[3 * k];
        const Vec2 uv = longitudeLatitude(n);
        texCoords_[2 * k] = uv.x;
        texCoords_[2 * k + 1] = uv.y;
        kind[k] = isPole(n) ? pole : ordinary;
    }

    // A vertex on the low side (u < 0.5) only ever moves up by one, a high one down by one: one
    // copy per vertex at most, and only along the seam: a few per row of the grid.
    std::unordered_map<std::uint32_t, std::uint32_t> copyOf;
    const auto copyVertex = [&](std::uint32_t k, float u) {
        const std::uint32_t copy = static_cast<std::uint32_t>(positions_.size() / 3);
        for (int c = 0; c < 3; ++c) {
            positions_.push_back(positions_[3 * k + c]);
            normals_.push_back(normals_[3 * k + c]);
        }
        texCoords_.push_back(u);
        texCoords_.push_back(texCoords_[2 * k + 1]);
        return copy;
    };
    const auto u = [&](std::uint32_t k) { return texCoords_[2 * k]; };

    for (std::size_t t = 0; t < indices_.size(); t += 3) {
        std::uint32_t* corner = &indices_[t];
        const bool touchesPole = (kind[corner[0]] | kind[corner[1]] | kind[corner[2]]) != ordinary;
        if (!touchesPole) {
            const float u0 = u(corner[0]), u1 = u(corner[1]), u2 = u(corner[2]);
            const float lo = u0 < u1 ? (u0 < u2 ? u0 : u2) : (u1 < u2 ? u1 : u2);
            const float hi = u0 > u1 ? (u0 > u2 ? u0 : u2) : (u1 > u2 ? u1 : u2);
            if (hi - lo <= 0.5f) {
                continue; // all but a few triangles by the seam and the ten at the poles
            }
        }
        int polar = -1;
        int others[3];
        int count = 0;
        for (int c = 0; c < 3; ++c) {
            if (kind[corner[c]] != ordinary) {
                polar = c;
            } else {
                others[count++] = c;
            }
        }
        float lo = 2.0f;
        float hi = -1.0f;
        int low = 0;
        for (int i = 0; i < count; ++i) {
            const float ui = u(corner[others[i]]);
            lo = ui < lo ? ui : lo;
            hi = ui > hi ? ui : hi;
            low += ui < 0.5f ? 1 : 0;
        }
        if (hi - lo > 0.5f) {
            // Three corners: the lone one crosses. Two (beside a pole): the high one comes down.
            const bool lowMoves = count == 3 && low == 1;
            for (int i = 0; i < count; ++i) {
                const std::uint32_t k = corner[others[i]];
                const bool isLow = u(k) < 0.5f;
                if (isLow != lowMoves) {
                    continue;
                }
                const auto found = copyOf.find(k);
                const std::uint32_t copy =
                    found != copyOf.end()
                        ? found->second
                        : copyOf.emplace(k, copyVertex(k, u(k) + (isLow ? 1.0f : -1.0f)))
                              .first->second;
                corner[others[i]] = copy;
            }
        }
        if (polar >= 0 && count == 2) {
            std::uint32_t k = corner[polar];
            const float middle = (u(corner[others[0]]) + u(corner[others[1]])) * 0.5f;
            if (kind[k] == poleTaken) {
                k = copyVertex(k, middle);
                corner[polar] = k;
            } else {
                kind[k] = poleTaken;
                texCoords_[2 * k] = middle;
            }
        }
    }

    if (!interleaved) {
        return;
    }
    const std::size_t n = positions_.size() / 3;
    interleaved_.resize(n * 8);
    for (std::size_t k = 0; k < n; ++k) {
        float* out = &interleaved_[8 * k];
        for (int c = 0; c < 3; ++c) {
            out[c] = positions_[3 * k + c];
            out[3 + c] = normals_[3 * k + c];
        }
        out[6] = texCoords_[2 * k];
        out[7] = texCoords_[2 * k + 1];
    }
}

BuildSizes equirectSizes(int level) {
    BuildSizes sizes;
    if (level > maxSubdivision) {
        return sizes;
    }
    const EquirectSphere sphere(1.0f, level);
    sizes.vertices = sphere.vertexCount();
    sizes.triangles = sphere.triangleCount();
    sizes.indices = sphere.indexCount();
    return sizes;
}

} // namespace icosphere
