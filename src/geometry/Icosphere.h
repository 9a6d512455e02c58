#pragma once

#include "Vec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

// An icosphere: a regular icosahedron whose 20 faces are each cut into an n x n triangular grid
// (n = subdivision) and pushed out onto a sphere of the given radius.
//
// Contract:
// - Poles on the z axis (z is up in model space); every position lies at `radius` from the origin.
// - Triangles are listed counter-clockwise seen from outside, three 32-bit unsigned indices each.
// - Flat build: every triangle owns its three vertices, all carrying its face normal.
//   20*n^2 triangles, 60*n^2 vertices; indices are 0, 1, 2, ... in order.
// - Smooth build: vertices shared where the texture layout is continuous (welded by exact equality
//   of texture coordinates), normals point away from the centre. 20*n^2 triangles; vertices for
//   levels 1..10: 22, 63, 128, 205, 306, 435, 582, 729, 932, 1112.
// - A level below 1 builds the same as level 1: the bare icosahedron.
// - Interleaved layout, stride 32 bytes: position (3 floats) at byte 0, normal (3 floats) at 12,
//   texture coordinate (2 floats) at 24. t = 0 is the top row of the texture image.
// All arithmetic is single precision in a fixed order; build with -ffp-contract=off.
class Icosphere {
public:
    // Texture coordinates of a vertex, the key by which the smooth build welds vertices.
    struct TexKey {
        float s;
        float t;
        bool operator<(const TexKey& other) const {
            return s < other.s || (!(other.s < s) && t < other.t);
        }
    };
    using SharedVertexMap = std::map<TexKey, std::uint32_t>;

    explicit Icosphere(float radius = 1.0f, int subdivision = 1, bool smooth = false);

    // Stores the level (unchecked) and rebuilds the whole geometry, even for the same level.
    void setSubdivision(int level);

    float radius() const { return radius_; }
    int subdivision() const { return subdivision_; }
    bool smooth() const { return smooth_; }

    std::uint32_t triangleCount() const { return static_cast<std::uint32_t>(indices_.size() / 3); }
    std::uint32_t indexCount() const { return static_cast<std::uint32_t>(indices_.size()); }
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(positions_.size() / 3); }
    std::uint32_t normalCount() const { return static_cast<std::uint32_t>(normals_.size() / 3); }
    std::uint32_t texCoordCount() const {
        return static_cast<std::uint32_t>(texCoords_.size() / 2);
    }

    const std::vector<float>& positions() const { return positions_; }
    const std::vector<float>& normals() const { return normals_; }
    const std::vector<float>& texCoords() const { return texCoords_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<float>& interleaved() const { return interleaved_; }
    const SharedVertexMap& sharedVertexMap() const { return sharedVertexMap_; }

    const float* interleavedData() const { return interleaved_.data(); }
    std::uint32_t interleavedSizeBytes() const {
        return static_cast<std::uint32_t>(interleaved_.size() * sizeof(float));
    }
    const std::uint32_t* indexData() const { return indices_.data(); }
    std::uint32_t indexSizeBytes() const {
        return static_cast<std::uint32_t>(indices_.size() * sizeof(std::uint32_t));
    }
    int interleavedStride() const { return interleavedStride_; }

    // Writes the nine-line statistics block and flushes.
    void printStatistics(std::ostream& out) const;
    void printStatistics() const;

    // The two constructions; each replaces the whole geometry and ends with rebuildInterleaved.
    void buildFlat();
    void buildSmooth();

    // Returns the vertex with this texture coordinate, appending one when needed. Points on a
    // seam of the texture layout are never welded.
    std::uint32_t addSharedVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord);

private:
    void rebuild();
    void subdivideFlat();
    void subdivideSmooth();
    void clearGeometry();
    void reserveVertices(std::size_t count);
    void appendVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord);
    void appendFlatTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec2& q1,
                            const Vec2& q2, const Vec2& q3);
    void appendTriangle(std::uint32_t i1, std::uint32_t i2, std::uint32_t i3);
    void rebuildInterleaved();

    float radius_;
    int subdivision_;
    bool smooth_;
    std::vector<float> positions_;
    std::vector<float> normals_;
    std::vector<float> texCoords_;
    std::vector<std::uint32_t> indices_;
    SharedVertexMap sharedVertexMap_;
    std::vector<float> interleaved_;
    int interleavedStride_;
};

// The horizontal and vertical steps of the texture layout (exact in single precision).
constexpr float textureStepS = 93.0f / 1024.0f;
constexpr float textureStepT = 161.0f / 512.0f;

// Helpers shared by both constructions.
std::array<Vec3, 12> icosahedronPositions(float radius);
Vec3 faceNormal(const Vec3& p1, const Vec3& p2, const Vec3& p3);
Vec3 projectToRadius(const Vec3& p, float radius);
Vec3 unitVector(const Vec3& p);
Vec3 interpolate(const Vec3& a, const Vec3& b, float f);
Vec2 interpolate(const Vec2& a, const Vec2& b, float f);

// Seam segments of the texture layout, each (s1, t1, s2, t2), and the test against them.
extern const float seamSegments[20][4];
bool liesOnSeam(float s, float t);
