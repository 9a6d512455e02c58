// Flat-shaded construction: every triangle owns its three vertices, all with its face normal.
#include "Icosphere.h"

#include <cstddef>

namespace {

// Texture coordinate (k, m) of the face layout: s = k*S, t = m*T, both exact.
Vec2 layoutCoord(int k, int m) {
    return {static_cast<float>(k) * textureStepS, static_cast<float>(m) * textureStepT};
}

// Vertices, and so triangles, that a flat build at level n produces per base-face vertex.
std::size_t flatVertexCount(int n) {
    const std::size_t level = n > 1 ? static_cast<std::size_t>(n) : 1;
    return 60 * level * level;
}

} // namespace

void Icosphere::appendFlatTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec2& q1,
                                   const Vec2& q2, const Vec2& q3) {
    const auto m = static_cast<std::uint32_t>(vertexCount());
    const Vec3 normal = faceNormal(p1, p2, p3);
    appendVertex(p1, normal, q1);
    appendVertex(p2, normal, q2);
    appendVertex(p3, normal, q3);
    appendTriangle(m, m + 1, m + 2);
}

void Icosphere::buildFlat() {
    const std::array<Vec3, 12> ico = icosahedronPositions(radius_);
    clearGeometry();
    reserveVertices(60);
    indices_.reserve(60);

    // Five columns of the texture strip, one per upper-ring vertex; the last wraps to the first.
    for (int i = 1; i <= 5; ++i) {
        const int a = 2 * (i - 1);
        const Vec3& u = ico[i];
        const Vec3& u2 = ico[i == 5 ? 1 : i + 1];
        const Vec3& l = ico[i + 5];
        const Vec3& l2 = ico[i == 5 ? 6 : i + 6];
        const Vec2 t0 = layoutCoord(a + 1, 0);
        const Vec2 t1 = layoutCoord(a, 1);
        const Vec2 t2 = layoutCoord(a + 2, 1);
        const Vec2 t3 = layoutCoord(a + 1, 2);
        const Vec2 t4 = layoutCoord(a + 3, 2);
        const Vec2 t5 = layoutCoord(a + 2, 3);

        appendFlatTriangle(ico[0], u, u2, t0, t1, t2);
        appendFlatTriangle(u, l, u2, t1, t3, t2);
        appendFlatTriangle(u2, l, l2, t2, t3, t4);
        appendFlatTriangle(l, ico[11], l2, t3, t5, t4);
    }

    subdivideFlat();
    rebuildInterleaved();
}

void Icosphere::subdivideFlat() {
    const int n = subdivision_;
    if (n <= 1) {
        return;
    }

    // The base faces move out; the output is refilled from vertex 0.
    std::vector<float> basePositions;
    std::vector<float> baseTexCoords;
    std::vector<std::uint32_t> baseIndices;
    basePositions.swap(positions_);
    baseTexCoords.swap(texCoords_);
    baseIndices.swap(indices_);
    normals_.clear();
    const std::size_t total = flatVertexCount(n);
    reserveVertices(total);
    indices_.reserve(total);

    // One grid of (n + 1)(n + 2) / 2 points, reused for every face; row j starts at j(j + 1) / 2.
    const std::size_t gridSize = static_cast<std::size_t>(n + 1) * (n + 2) / 2;
    std::vector<Vec3> gridPositions(gridSize);
    std::vector<Vec2> gridTexCoords(gridSize);
    const auto at = [](int j, int k) { return static_cast<std::size_t>(j) * (j + 1) / 2 + k; };
    const auto position = [&basePositions](std::uint32_t i) {
        return Vec3{basePositions[3 * i], basePositions[3 * i + 1], basePositions[3 * i + 2]};
    };
    const auto texCoord = [&baseTexCoords](std::uint32_t i) {
        return Vec2{baseTexCoords[2 * i], baseTexCoords[2 * i + 1]};
    };

    for (std::size_t face = 0; face + 2 < baseIndices.size(); face += 3) {
        const Vec3 p1 = position(baseIndices[face]);
        const Vec3 p2 = position(baseIndices[face + 1]);
        const Vec3 p3 = position(baseIndices[face + 2]);
        const Vec2 q1 = texCoord(baseIndices[face]);
        const Vec2 q2 = texCoord(baseIndices[face + 1]);
        const Vec2 q3 = texCoord(baseIndices[face + 2]);

        gridPositions[0] = p1;
        gridTexCoords[0] = q1;
        for (int j = 1; j <= n; ++j) {
            const float f = static_cast<float>(j) / static_cast<float>(n);
            const Vec3 left = projectToRadius(interpolate(p1, p2, f), radius_);
            const Vec3 right = projectToRadius(interpolate(p1, p3, f), radius_);
            const Vec2 leftTex = interpolate(q1, q2, f);
            const Vec2 rightTex = interpolate(q1, q3, f);
            gridPositions[at(j, 0)] = left;
            gridTexCoords[at(j, 0)] = leftTex;
            for (int k = 1; k < j; ++k) {
                const float g = static_cast<float>(k) / static_cast<float>(j);
                gridPositions[at(j, k)] = projectToRadius(interpolate(left, right, g), radius_);
                gridTexCoords[at(j, k)] = interpolate(leftTex, rightTex, g);
            }
            gridPositions[at(j, j)] = right;
            gridTexCoords[at(j, j)] = rightTex;
        }

        const auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
            appendFlatTriangle(gridPositions[a], gridPositions[b], gridPositions[c],
                               gridTexCoords[a], gridTexCoords[b], gridTexCoords[c]);
        };
        for (int j = 1; j <= n; ++j) {
            for (int k = 0; k < j; ++k) {
                emit(at(j - 1, k), at(j, k), at(j, k + 1));
                if (k < j - 1) {
                    emit(at(j - 1, k), at(j, k + 1), at(j - 1, k + 1));
                }
            }
        }
    }
}
