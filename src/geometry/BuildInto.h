// Builds into the caller's memory: any range of rows of a flat or smooth icosphere, written
// straight into buffers the caller owns, with exactly the bytes the model (Icosphere.h) holds.
// Icosphere builds through it; a writer that streams the sphere, or an upload that wants it in
// memory of its own, calls it a range of rows at a time.
//
// Rows. Base face f (0 to 19, in the model's order) is cut into n rows (n = the level): row j of
// the face (1 to n, counted from the face's apex) holds the 2 j - 1 triangles between the grid
// points j - 1 and j steps from the apex. The rows of the whole build are numbered face by face:
// row r = f n + (j - 1), 0 to rowCount() - 1, so base face f is the rows [f n, (f + 1) n) and a
// range [firstRow, endRow) is any run of them, across faces or within one.
//
// What a row writes: the triangles of the row, and the vertices the row makes, each once, in the
// model's order. Flat: the three vertices of every triangle of the row. Smooth: the grid points
// of the row that no earlier row made already (a point on an edge two faces share in the texture
// is made by the earlier face, and the later one only refers to it); row 0 writes the 22 base
// vertices first. So the vertices of a range are the model's vertices
// [firstVertex(firstRow), firstVertex(endRow)), and its indices are the model's indices
// [firstIndex(firstRow), firstIndex(endRow)); concatenated in row order, ranges give the model's
// arrays byte for byte.
//
// Indices are always the model's own vertex numbers, never numbers within the range. A smooth
// row that refers to a point another face made takes its number from the layout's edge tables:
// for every base face and each of its three edges, the number of every point along it, worked
// out once from the base triangles and the texture coordinates the edge points are computed to
// (an edge's point takes the vertex of the same point of the face that shares the edge, earlier
// in the order, exactly when both texture coordinates compare equal and the point is off the
// seams of the texture layout). No row needs another row's output, so ranges are independent.
#pragma once

#include "BuildSizes.h"

#include <cstdint>
#include <vector>

namespace icosphere {

// Where a range goes: each pointer addresses the first element of the range's part of that
// array, and an array whose pointer is null is not written. Sizes, for a range of V vertices and
// I indices (BuildLayout::firstVertex, firstIndex): positions and normals 3 V floats, texCoords
// 2 V floats, interleaved 8 V floats (the model's interleaved layout, 32 bytes a vertex:
// position at byte 0, normal at 12, texture coordinate at 24), indices I.
struct MeshBuffers {
    float* positions = nullptr;
    float* normals = nullptr;
    float* texCoords = nullptr;
    float* interleaved = nullptr;
    std::uint32_t* indices = nullptr;
};

// Where every row of a build at one level goes. Made once per level (the radius changes nothing
// here) and only read afterwards, so any number of threads may share one. A smooth layout holds
// its edge tables and the first vertex of every row, 4 (80 n + 61) bytes; a flat one computes
// everything from n and holds nothing. A level below 1 lays out level 1; a level above
// maxSubdivision lays out nothing (no rows).
class BuildLayout {
public:
    BuildLayout(int level, bool smooth);

    int level() const { return n_; }
    bool smooth() const { return smooth_; }
    std::uint32_t rowsPerFace() const { return static_cast<std::uint32_t>(n_); }
    std::uint32_t rowCount() const { return 20 * rowsPerFace(); }

    // The model's first vertex and first index written by a row; at rowCount(), the vertex and
    // index counts of the whole build.
    std::uint64_t firstVertex(std::uint32_t row) const;
    std::uint64_t firstIndex(std::uint32_t row) const;

    // The counts of the whole build and the heap a model holds at its peak while building
    // through this layout (see buildSizes).
    BuildSizes sizes() const;
    // The heap this layout holds, and the most buildInto holds while it runs.
    std::uint64_t tableBytes() const;
    std::uint64_t scratchBytes() const;

    // The numbers of the n + 1 points along edge `edge` of base face `face` (smooth, n > 1):
    // edge 0 runs from the face's apex to its second corner (the rows' left ends), edge 1 from
    // the apex to its third corner (the right ends), edge 2 from the second corner to the third
    // (the last row).
    const std::uint32_t* edgeVertices(std::uint32_t face, int edge) const {
        return edges_.data() + (3 * std::size_t{face} + static_cast<std::size_t>(edge)) *
                                   (static_cast<std::size_t>(n_) + 1);
    }
    // The number of the first vertex that a smooth row makes itself (row 0 writes the base
    // vertices before it).
    std::uint32_t firstNewVertex(std::uint32_t row) const;

private:
    void layOutSmooth();

    int n_;
    bool smooth_;
    std::vector<std::uint32_t> edges_;       // smooth, n > 1: 60 edges of n + 1 points
    std::vector<std::uint32_t> rowVertices_; // smooth, n > 1: firstVertex of each row, and the end
};

// Writes the rows [firstRow, endRow) of the build that `layout` lays out, at `radius`, into
// `out` (sizes above); 0 <= firstRow <= endRow <= layout.rowCount(). Writes nothing else and
// reads nothing of the output; every element of the range is written once, with the bytes the
// model holds there. A pure function: different ranges may be written from different threads at
// once, into the same buffers or others. Holds layout.scratchBytes() of heap while it runs.
void buildInto(const BuildLayout& layout, float radius, std::uint32_t firstRow,
               std::uint32_t endRow, const MeshBuffers& out);

} // namespace icosphere
