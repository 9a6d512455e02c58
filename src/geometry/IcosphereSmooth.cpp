// Smooth-shaded construction: vertices are shared by texture coordinate, except on the seams of
// the texture layout, and every normal points away from the centre.
#include "Icosphere.h"

#include <cstddef>
#include <utility>

const float seamSegments[20][4] = {
    {0.0908203125f, 0.0f, 0.0f, 0.314453125f},
    {0.0908203125f, 0.0f, 0.181640625f, 0.314453125f},
    {0.2724609375f, 0.0f, 0.181640625f, 0.314453125f},
    {0.2724609375f, 0.0f, 0.36328125f, 0.314453125f},
    {0.4541015625f, 0.0f, 0.36328125f, 0.314453125f},
    {0.4541015625f, 0.0f, 0.544921875f, 0.314453125f},
    {0.6357421875f, 0.0f, 0.544921875f, 0.314453125f},
    {0.6357421875f, 0.0f, 0.7265625f, 0.314453125f},
    {0.8173828125f, 0.0f, 0.7265625f, 0.314453125f},
    {0.8173828125f, 0.0f, 1.0f, 0.62890625f},
    {0.0f, 0.314453125f, 0.181640625f, 1.0f},
    {0.2724609375f, 0.62890625f, 0.181640625f, 1.0f},
    {0.2724609375f, 0.62890625f, 0.36328125f, 1.0f},
    {0.4541015625f, 0.62890625f, 0.36328125f, 1.0f},
    {0.4541015625f, 0.62890625f, 0.544921875f, 1.0f},
    {0.6357421875f, 0.62890625f, 0.544921875f, 1.0f},
    {0.6357421875f, 0.62890625f, 0.7265625f, 1.0f},
    {0.8173828125f, 0.62890625f, 0.7265625f, 1.0f},
    {0.8173828125f, 0.62890625f, 0.908203125f, 1.0f},
    {1.0f, 0.62890625f, 0.908203125f, 1.0f},
};

bool liesOnSeam(float s, float t) {
    for (const auto& segment : seamSegments) {
        const float s1 = segment[0];
        const float t1 = segment[1];
        const float s2 = segment[2];
        const float t2 = segment[3];
        const float d = (t - t1) * (s2 - s1) - (t2 - t1) * (s - s1);
        if (d > 1e-4f || d < -1e-4f) {
            continue;
        }
        // The border of the bounding box counts as inside.
        if ((s > s1 && s > s2) || (s < s1 && s < s2) || (t > t1 && t > t2) || (t < t1 && t < t2)) {
            continue;
        }
        return true;
    }
    return false;
}

namespace {

struct BaseVertex {
    int ico;  // icosahedron vertex
    int k, m; // texture coordinate (k*S, m*T)
    bool shared;
};

// Poles and the strip's left/right edge corners repeat; only the inner corners are welded.
constexpr BaseVertex baseVertices[22] = {
    {0, 1, 0, false},  {0, 3, 0, false},  {0, 5, 0, false},  {0, 7, 0, false},  {0, 9, 0, false},
    {11, 2, 3, false}, {11, 4, 3, false}, {11, 6, 3, false}, {11, 8, 3, false}, {11, 10, 3, false},
    {1, 0, 1, false},  {1, 10, 1, false}, {6, 1, 2, false},  {6, 11, 2, false}, {2, 2, 1, true},
    {3, 4, 1, true},   {4, 6, 1, true},   {5, 8, 1, true},   {7, 3, 2, true},   {8, 5, 2, true},
    {9, 7, 2, true},   {10, 9, 2, true},
};

// The first corner of each face is where its subdivision grid grows from.
constexpr std::uint32_t baseTriangles[20][3] = {
    {0, 10, 14},  {1, 14, 15},  {2, 15, 16},  {3, 16, 17},  {4, 17, 11},
    {10, 12, 14}, {12, 18, 14}, {14, 18, 15}, {18, 19, 15}, {15, 19, 16},
    {19, 20, 16}, {16, 20, 17}, {20, 21, 17}, {17, 21, 11}, {21, 13, 11},
    {5, 18, 12},  {6, 19, 18},  {7, 20, 19},  {8, 21, 20},  {9, 13, 21},
};

Vec3 baseNormal(const BaseVertex& vertex, const Vec3& position) {
    if (vertex.ico == 0) {
        return {0.0f, 0.0f, 1.0f};
    }
    if (vertex.ico == 11) {
        return {0.0f, 0.0f, -1.0f};
    }
    return unitVector(position);
}

} // namespace

void Icosphere::buildSmooth() {
    const std::array<Vec3, 12> ico = icosahedronPositions(radius_);
    clearGeometry();
    sharedVertexMap_ = SharedVertexMap();

    reserveVertices(22);
    for (const BaseVertex& vertex : baseVertices) {
        const Vec3& position = ico[vertex.ico];
        const Vec2 texCoord{static_cast<float>(vertex.k) * textureStepS,
                            static_cast<float>(vertex.m) * textureStepT};
        appendVertex(position, baseNormal(vertex, position), texCoord);
        if (vertex.shared) {
            sharedVertexMap_[TexKey{texCoord.x, texCoord.y}] = texCoordCount() - 1;
        }
    }
    indices_.reserve(60);
    for (const auto& triangle : baseTriangles) {
        appendTriangle(triangle[0], triangle[1], triangle[2]);
    }

    subdivideSmooth();
    rebuildInterleaved();
}

std::uint32_t Icosphere::addSharedVertex(const Vec3& position, const Vec3& normal,
                                         const Vec2& texCoord) {
    // Seam points are never welded: each request appends a new vertex.
    if (liesOnSeam(texCoord.x, texCoord.y)) {
        appendVertex(position, normal, texCoord);
        return texCoordCount() - 1;
    }
    const TexKey key{texCoord.x, texCoord.y};
    const auto found = sharedVertexMap_.lower_bound(key);
    if (found != sharedVertexMap_.end() && !(key < found->first)) {
        return found->second;
    }
    appendVertex(position, normal, texCoord);
    const std::uint32_t number = texCoordCount() - 1;
    sharedVertexMap_.emplace_hint(found, key, number);
    return number;
}

void Icosphere::subdivideSmooth() {
    const int n = subdivision_;
    if (n < 2) {
        return;
    }

    // The base vertices stay in place; new vertices are appended after them.
    const std::vector<std::uint32_t> baseIndices = std::move(indices_);
    const std::vector<float> basePositions = positions_;
    const std::vector<float> baseTexCoords = texCoords_;
    indices_.clear();
    indices_.reserve(static_cast<std::size_t>(60) * n * n);

    const auto position = [&basePositions](std::uint32_t i) {
        return Vec3{basePositions[3 * i], basePositions[3 * i + 1], basePositions[3 * i + 2]};
    };
    const auto texCoord = [&baseTexCoords](std::uint32_t i) {
        return Vec2{baseTexCoords[2 * i], baseTexCoords[2 * i + 1]};
    };
    const auto addOnSphere = [this](const Vec3& point, const Vec2& tex) {
        return addSharedVertex(point, unitVector(point), tex);
    };

    // Vertex numbers of the previous and the current row, swapped after each row.
    std::vector<std::uint32_t> prev;
    std::vector<std::uint32_t> cur;
    prev.reserve(static_cast<std::size_t>(n) + 1);
    cur.reserve(static_cast<std::size_t>(n) + 1);

    for (std::size_t face = 0; face + 2 < baseIndices.size(); face += 3) {
        const std::uint32_t i1 = baseIndices[face];
        const std::uint32_t i2 = baseIndices[face + 1];
        const std::uint32_t i3 = baseIndices[face + 2];
        const Vec3 p1 = position(i1);
        const Vec3 p2 = position(i2);
        const Vec3 p3 = position(i3);
        const Vec2 q1 = texCoord(i1);
        const Vec2 q2 = texCoord(i2);
        const Vec2 q3 = texCoord(i3);

        prev.assign(1, i1);
        for (int j = 1; j <= n; ++j) {
            Vec3 left = p2;
            Vec3 right = p3;
            Vec2 leftTex = q2;
            Vec2 rightTex = q3;
            std::uint32_t leftVertex = i2;
            std::uint32_t rightVertex = i3;
            // The last row ends on the face's own corners; no new vertex there.
            if (j < n) {
                const float f = static_cast<float>(j) / static_cast<float>(n);
                left = projectToRadius(interpolate(p1, p2, f), radius_);
                right = projectToRadius(interpolate(p1, p3, f), radius_);
                leftTex = interpolate(q1, q2, f);
                rightTex = interpolate(q1, q3, f);
                leftVertex = addOnSphere(left, leftTex);
                rightVertex = addOnSphere(right, rightTex);
            }

            cur.resize(static_cast<std::size_t>(j) + 1);
            cur[0] = leftVertex;
            cur[j] = rightVertex;
            for (int k = 1; k < j; ++k) {
                const float g = static_cast<float>(k) / static_cast<float>(j);
                const Vec3 point = projectToRadius(interpolate(left, right, g), radius_);
                cur[k] = addOnSphere(point, interpolate(leftTex, rightTex, g));
            }

            for (int k = 0; k < j; ++k) {
                appendTriangle(prev[k], cur[k], cur[k + 1]);
                if (k < j - 1) {
                    appendTriangle(cur[k + 1], prev[k + 1], prev[k]);
                }
            }
            prev.swap(cur);
        }
    }
}
