#include "EquirectSphere.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace icosphere {

namespace {

constexpr std::uint32_t none = 0xFFFFFFFFu;
constexpr double pi = 3.14159265358979323846;

// The arc tangent of t in [0, 1] from basic operations alone, so that every platform's build gives
// the same bits (the C libraries' atan2f differ in the last bit: glibc and emscripten's musl do).
// Error below 1e-15, far under the float the result is rounded to.
double arcTangentOfUnit(double t) {
    // atan t = pi/4 + atan((t - 1) / (t + 1)) brings t under tan(pi/8); halving the angle,
    // atan t = 2 atan(t / (1 + sqrt(1 + t^2))), brings it under 0.2, where the series is short.
    double offset = 0.0;
    if (t > 0.41421356237309503) {
        t = (t - 1.0) / (t + 1.0);
        offset = pi / 4.0;
    }
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double sum = 0.0;
    for (int k = 21; k >= 1; k -= 2) {
        sum = 1.0 / k - t2 * sum;
    }
    return offset + 2.0 * (t * sum);
}

// atan2(y, x) in (-pi, pi], -pi for y = -0 and x < 0 as the C library's; 0 at the origin.
double arcTangent(double y, double x) {
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    if (ax == 0.0 && ay == 0.0) {
        return 0.0;
    }
    double r = ay > ax ? pi / 2.0 - arcTangentOfUnit(ax / ay) : arcTangentOfUnit(ay / ax);
    r = x < 0.0 ? pi - r : r;
    return std::signbit(y) ? -r : r;
}

// The poles' normals are exactly (0, 0, 1) and (0, 0, -1); no other point has x = y = 0.
bool isPole(const float* normal) {
    return normal[0] == 0.0f && normal[1] == 0.0f;
}

Vec2 longitudeLatitude(const float* n) {
    const double x = n[0];
    const double y = n[1];
    const float u = static_cast<float>(arcTangent(y, x) / (2.0 * pi) + 0.5);
    const float v = static_cast<float>(arcTangent(std::sqrt(x * x + y * y), n[2]) / pi);
    return {u, v};
}

} // namespace

EquirectSphere::EquirectSphere(const Icosphere& smoothSphere) {
    if (smoothSphere.smooth()) {
        map(smoothSphere);
    }
}

EquirectSphere::EquirectSphere(float radius, int subdivision)
    : EquirectSphere(Icosphere(radius, subdivision, true)) {}

void EquirectSphere::map(const Icosphere& s) {
    const std::size_t base = s.vertexCount();
    smoothVertexCount_ = static_cast<std::uint32_t>(base);
    // Room for the seam copies (fewer than 8 n + 8), so that appending them copies nothing.
    const std::size_t room =
        base + 8 * static_cast<std::size_t>(s.subdivision() > 1 ? s.subdivision() : 1) + 8;
    positions_.reserve(3 * room);
    normals_.reserve(3 * room);
    texCoords_.reserve(2 * room);
    positions_.assign(s.positions().begin(), s.positions().end());
    normals_.assign(s.normals().begin(), s.normals().end());
    indices_.assign(s.indices().begin(), s.indices().end());
    texCoords_.resize(base * 2);
    for (std::size_t k = 0; k < base; ++k) {
        const Vec2 uv = longitudeLatitude(&normals_[3 * k]);
        texCoords_[2 * k] = uv.x;
        texCoords_[2 * k + 1] = uv.y;
    }

    // A vertex on the low side (u < 0.5) only ever moves up by one, a high one down by one: one
    // copy per vertex at most.
    std::vector<std::uint32_t> copyOf(base, none);
    std::vector<bool> poleTaken(base, false);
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

    for (std::size_t t = 0; t < indices_.size(); t += 3) {
        std::uint32_t* corner = &indices_[t];
        int pole = -1;
        int others[3];
        int count = 0;
        for (int c = 0; c < 3; ++c) {
            if (isPole(&normals_[3 * corner[c]])) {
                pole = c;
            } else {
                others[count++] = c;
            }
        }
        float lo = 2.0f;
        float hi = -1.0f;
        int low = 0;
        for (int i = 0; i < count; ++i) {
            const float u = texCoords_[2 * corner[others[i]]];
            lo = u < lo ? u : lo;
            hi = u > hi ? u : hi;
            low += u < 0.5f ? 1 : 0;
        }
        if (hi - lo > 0.5f) {
            // Three corners: the lone one crosses. Two (beside a pole): the high one comes down.
            const bool lowMoves = count == 3 && low == 1;
            for (int i = 0; i < count; ++i) {
                const std::uint32_t k = corner[others[i]];
                const bool isLow = texCoords_[2 * k] < 0.5f;
                if (isLow != lowMoves) {
                    continue;
                }
                if (copyOf[k] == none) {
                    copyOf[k] = copyVertex(k, texCoords_[2 * k] + (isLow ? 1.0f : -1.0f));
                }
                corner[others[i]] = copyOf[k];
            }
        }
        if (pole >= 0 && count == 2) {
            std::uint32_t k = corner[pole];
            const float u =
                (texCoords_[2 * corner[others[0]]] + texCoords_[2 * corner[others[1]]]) * 0.5f;
            if (poleTaken[k]) {
                k = copyVertex(k, u);
                corner[pole] = k;
            } else {
                poleTaken[k] = true;
                texCoords_[2 * k] = u;
            }
        }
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
