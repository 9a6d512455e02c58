#include "EquirectSphere.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace icosphere {

namespace {

constexpr std::uint32_t none = 0xFFFFFFFFu;
constexpr float pi = 3.14159265358979323846f;
constexpr float inverseTwoPi = 1.0f / (2.0f * pi);
constexpr float inversePi = 1.0f / pi;

// The poles' normals are exactly (0, 0, 1) and (0, 0, -1); no other point has x = y = 0.
bool isPole(const float* normal) {
    return normal[0] == 0.0f && normal[1] == 0.0f;
}

Vec2 longitudeLatitude(const float* n) {
    const float u = std::atan2(n[1], n[0]) * inverseTwoPi + 0.5f;
    const float v = std::atan2(std::sqrt(n[0] * n[0] + n[1] * n[1]), n[2]) * inversePi;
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
