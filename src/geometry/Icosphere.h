#pragma once

#include "BuildInto.h"
#include "BuildSizes.h"
#include "ModelArrays.h"
#include "SharedVertexMap.h"
#include "Vec.h"
#include "VecMath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace icosphere {

// The radii whose every built number is finite and true, for the tools that take a radius to
// check it against: above level 1 the builds square coordinates, which overflow to inf (and then
// nan) from about 1.8e19 and fall below the normal floats under about 1e-19, where positions
// come out a tenth off the sphere before turning to nan near 1e-22.
constexpr float smallestRadius = 1e-19f;
constexpr float largestRadius = 1e19f;

// An icosphere: a regular icosahedron whose 20 faces are each cut into an n x n triangular grid
// (n = subdivision) and pushed out onto a sphere of the given radius.
//
// Contract:
// - Poles on the z axis (z is up in model space); every position lies at `radius` from the origin.
// - Triangles are listed counter-clockwise seen from outside, three 32-bit unsigned indices each.
// - Flat build: every triangle owns its three vertices, all carrying its face normal: a unit
//   vector for every triangle that is not degenerate (faceNormal, VecMath.h), at every level and
//   every radius from smallestRadius to largestRadius (above).
//   20*n^2 triangles, 60*n^2 vertices; indices are 0, 1, 2, ... in order.
// - Smooth build: vertices shared where the texture layout is continuous (welded by exact equality
//   of texture coordinates), normals point away from the centre. 20*n^2 triangles; vertices for
//   levels 1..10: 22, 63, 128, 205, 306, 435, 582, 729, 932, 1112.
// - A level below 1 builds the same as level 1: the bare icosahedron. Levels above
//   maxSubdivision do not fit the 32-bit counts. buildSizes (BuildSizes.h) gives every count
//   and the memory of a build before it is made.
// - sharedVertexMap(): after a smooth build, the number of every welded vertex (all but the seam
//   points) by its texture coordinate; a hash table over texture space (SharedVertexMap.h) whose
//   keys match only when both floats compare equal (+0 meets -0, a NaN meets nothing). It reads
//   the keys from the vertices: look up with sharedVertexMap().find(key, texCoords()). The build
//   itself welds without it (BuildInto.h): the map is filled from the built vertices when it is
//   first asked for, by sharedVertexMap() or addSharedVertex, at the cost of its table
//   (SharedVertexMap::tableBytes) and one pass over the vertices; so the first call must not
//   race another on the same model. A flat build leaves it empty.
// - Every build releases the previous arrays (and the map) and reserves the new ones once, at
//   their final size, so no array is copied while it grows. It builds through buildInto
//   (BuildInto.h), the whole range of rows at once, and gives the same bytes.
// - The arrays are contiguous vectors (ModelArrays.h) that grow without a zero fill: a build
//   writes every element once.
// - Interleaved layout, stride 32 bytes: position (3 floats) at byte 0, normal (3 floats) at 12,
//   texture coordinate (2 floats) at 24. t = 0 is the top row of the texture image.
// All arithmetic is single precision in a fixed order; build with -ffp-contract=off.
class Icosphere {
public:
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

    const FloatArray& positions() const { return positions_; }
    const FloatArray& normals() const { return normals_; }
    const FloatArray& texCoords() const { return texCoords_; }
    const IndexArray& indices() const { return indices_; }
    const FloatArray& interleaved() const { return interleaved_; }
    const SharedVertexMap& sharedVertexMap() const {
        if (!sharedVertexMapFilled_) {
            fillSharedVertexMap();
        }
        return sharedVertexMap_;
    }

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

    // The two constructions; each replaces the whole geometry, the interleaved array included,
    // which both write as they go.
    void buildFlat();
    void buildSmooth();

    // Returns the vertex with this texture coordinate, appending one when needed. Points on a
    // seam of the texture layout are never welded. Called outside a build, it appends to the
    // separate arrays only; the interleaved array changes with the next build.
    std::uint32_t addSharedVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord);

private:
    void rebuild();
    // Releases the previous geometry, reserves the arrays at the layout's sizes and writes them.
    void build(const BuildLayout& layout);
    void clearGeometry();
    void fillSharedVertexMap() const;
    void appendVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord);

    float radius_;
    int subdivision_;
    bool smooth_;
    FloatArray positions_;
    FloatArray normals_;
    FloatArray texCoords_;
    IndexArray indices_;
    mutable SharedVertexMap sharedVertexMap_;
    mutable bool sharedVertexMapFilled_ = false;
    FloatArray interleaved_;
    int interleavedStride_;
};

// The horizontal and vertical steps of the texture layout (exact in single precision).
constexpr float textureStepS = 93.0f / 1024.0f;
constexpr float textureStepT = 161.0f / 512.0f;

// The twelve corners of the base icosahedron; the vector helpers are in VecMath.h.
std::array<Vec3, 12> icosahedronPositions(float radius);

// Seam segments of the texture layout, each (s1, t1, s2, t2), and the test against them.
inline constexpr float seamSegments[20][4] = {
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
bool liesOnSeam(float s, float t);

} // namespace icosphere
