// What a build of the icosphere will hold, known before it is built: its counts and its memory.
// Pure functions of the level and the smooth flag (the radius changes nothing here), so a tool
// can check a level against its formats and its machine before it allocates anything.
#pragma once

#include <cstdint>

namespace icosphere {

// The largest level a model can be built at: its index count, 60 n^2, and with it every count
// and vertex number the model reports, must fit in 32 bits (60 * 8461^2 does not).
constexpr int maxSubdivision = 8460;
static_assert(60ull * maxSubdivision * maxSubdivision <= 0xFFFFFFFFull &&
                  60ull * (maxSubdivision + 1) * (maxSubdivision + 1) > 0xFFFFFFFFull,
              "maxSubdivision is the largest level whose index count fits 32 bits");

// The sizes of one build, flat or smooth. All counts are exact, and equal what the built model
// reports:
// - vertices: Icosphere::vertexCount(), equal to its normal and texture-coordinate counts.
//   Flat: 60 n^2. Smooth: the vertices left after welding, which are more than the
//   (n + 1)(10 n + 1) of perfect welding wherever a point on an edge between two faces is
//   computed to slightly different texture coordinates from the two sides, or lies on a seam of
//   the texture layout (seam points are never welded); 22 at level 1, 63, 128, 205, ... after.
// - triangles: Icosphere::triangleCount(), 20 n^2.
// - indices: Icosphere::indexCount(), 3 per triangle.
// - peakBytes: the most heap memory the build holds at once, in bytes: its arrays at their final
//   size, the smooth build's layout (its edge tables, BuildInto.h) and the build's own scratch
//   rows; the allocator's bookkeeping is not counted, nor the shared-vertex map, which a smooth
//   model fills later, when first asked for. A rebuild (setSubdivision) releases the previous
//   geometry first and peaks at the same figure.
struct BuildSizes {
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
    std::uint64_t indices = 0;
    std::uint64_t peakBytes = 0;
};

// The sizes of a build at this level. A level below 1 gives the sizes of level 1, as the model
// builds it; a level above maxSubdivision, which the model cannot hold, gives all zeros.
// Flat sizes take constant time. Smooth ones lay out the build's edge tables (BuildLayout), not
// the whole build: time and a passing 4 (80 n + 61) bytes of heap grow with n (about 30 n seam
// tests), about 2 ms at maxSubdivision.
BuildSizes buildSizes(int level, bool smooth);

} // namespace icosphere
