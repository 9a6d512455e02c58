// The smooth icosphere with equirectangular (latitude-longitude) texture coordinates, for the
// images people put on spheres: world maps, planets, skies. An addition beside Icosphere: built
// straight into arrays of its own through buildInto (BuildInto.h), or mapped from a smooth
// model's arrays, which it leaves as they are.
#pragma once

#include "Icosphere.h"
#include "ModelArrays.h"

#include <cstdint>
#include <vector>

namespace icosphere {

class BuildLayout;

// The mapping. With (x, y, z) a vertex's normal (the unit vector from the centre, poles on the
// z axis):
//   u = atan2(y, x) / (2 pi) + 0.5      (in [0, 1])
//   v = atan2(sqrt(x^2 + y^2), z) / pi  (0 at the top pole, 1 at the bottom)
// each computed in float from the float normal with an arc tangent of basic operations only (in
// half turns: the poles' v are exactly 0 and 1): the same bits on every platform.
// so u = 0 = 1 on the meridian through -x (y = 0, x < 0), u = 0.5 on +x, and u grows eastward:
// counter-clockwise seen from above +z. v = 0 is the image's top row. Seen from outside with z
// up, the image reads left to right as u grows and top to bottom as v grows, not mirrored. In
// three.js's frame ((x, y, z) -> (x, z, -y), with v' = 1 - v for a flipY texture) every vertex
// gets exactly THREE.SphereGeometry's uv at its position: u = phi / (2 pi) with
// (x, y, z) = (-cos phi sin theta, cos theta, sin phi sin theta), v' = 1 - theta / pi.
//
// Vertices are the smooth build's, in its order and with its positions and normals bit for bit;
// copies are appended only where the mapping needs them:
// - Seam: a triangle whose corners' u span more than half takes the lone corner on the other side
//   of the seam meridian over to its two other corners' side (u + 1 or u - 1, so a few u lie a
//   little outside [0, 1]: sample with repeat wrapping for those slivers to be exact). The lone
//   corner is a copy of its vertex, shared by every triangle that moves it the same way.
// - Poles: every pole vertex of the smooth build belongs to exactly one triangle; it keeps
//   v = 0 (top) or v = 1 (bottom) and takes u at the middle of that triangle's other two corners
//   (after the seam), so the image is not twisted there. A pole vertex a second triangle touches
//   would be copied for it.
// Indices are the smooth build's, in order and winding, pointing at a copy where one was made.
class EquirectSphere {
public:
    // Maps a smooth build. A flat one gives empty arrays. Without `interleaved` the interleaved
    // array stays empty: a pass over every vertex less for a caller that takes the separate ones.
    explicit EquirectSphere(const Icosphere& smoothSphere, bool interleaved = true);
    // Builds the smooth sphere at this radius and level and maps it.
    EquirectSphere(float radius, int subdivision, bool interleaved = true);
    // Empty, for build().
    EquirectSphere() = default;

    // Builds the smooth sphere `layout` lays out (smooth) at this radius and maps it, into the
    // arrays of the last build: for a caller that builds many, no allocation while a build fits
    // the room of the largest before it. Arrays too small are released before they grow, so a
    // larger build never holds its old arrays beside its new ones.
    void build(const BuildLayout& layout, float radius, bool interleaved = true);
    // Gives back all the heap the arrays hold.
    void release();

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(positions_.size() / 3); }
    std::uint32_t triangleCount() const { return static_cast<std::uint32_t>(indices_.size() / 3); }
    std::uint32_t indexCount() const { return static_cast<std::uint32_t>(indices_.size()); }
    // How many vertices came from the smooth build; the rest, after them, are seam copies.
    std::uint32_t smoothVertexCount() const { return smoothVertexCount_; }

    const FloatArray& positions() const { return positions_; }
    const FloatArray& normals() const { return normals_; }
    const FloatArray& texCoords() const { return texCoords_; }
    const IndexArray& indices() const { return indices_; }
    // Icosphere's layout: position at byte 0, normal at 12, texture coordinate at 24, stride 32.
    const FloatArray& interleaved() const { return interleaved_; }

private:
    // The smooth build's positions, normals and indices into the arrays, with room for the copies.
    void buildSmooth(const BuildLayout& layout, float radius);
    // Maps the smooth vertices and indices the arrays hold (room reserved for the copies).
    void map(int level, bool interleaved);

    FloatArray positions_;
    FloatArray normals_;
    FloatArray texCoords_;
    IndexArray indices_;
    FloatArray interleaved_;
    std::vector<std::uint32_t> copySlots_; // the seam copies' table, kept for the next build
    std::uint32_t smoothVertexCount_ = 0;
};

// The sizes of an EquirectSphere(radius, level) (the radius changes nothing): vertices,
// triangles and indices exactly as the mapping gives them, and peakBytes, the most heap it holds
// at once with its interleaved array (BuildSizes.h; without it, less). A level below 1 gives
// level 1's; above maxSubdivision, zeros. The seam copies depend on which side of the meridian
// the smooth build's points fall to the last bit, so this computes the build's normals, a
// stretch of rows at a time, but holds only those of a strip along the seam meridian (about
// 20 n of them, 8 bytes a slot) and takes no arc tangent: a little over half the mapping's time
// (0.16 against 0.27 ms at level 32, native).
BuildSizes equirectSizes(int level);

// At least equirectSizes(level).peakBytes, without computing anything: the peak with the most
// seam copies a level can have. For a tool that checks a level against its memory.
std::uint64_t equirectPeakBound(int level);

} // namespace icosphere
