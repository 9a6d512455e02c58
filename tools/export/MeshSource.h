// The mesh as the writers read it: its counts, then its vertices and its indices in order, a run
// of them at a time, so that a writer never needs the whole model at once.
#pragma once

#include <icosphere/BuildInto.h>
#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// What of a vertex a run holds, and how many floats a vertex it takes: the library's interleaved
// record (position, normal, s and t with t from the top: 8 floats) or one of its arrays.
enum class VertexField { interleaved, positions, normals, texCoords };
constexpr std::size_t floatsPerVertex(VertexField field) {
    return field == VertexField::interleaved ? 8 : field == VertexField::texCoords ? 2 : 3;
}

class MeshSource {
public:
    using VertexRun = std::function<void(const float* vertices, std::size_t count)>;
    using IndexRun = std::function<void(const std::uint32_t* indices, std::size_t count)>;
    using ByteRun = std::function<void(const unsigned char* bytes, std::size_t size)>;
    // Makes the records a format writes from a run of `count` items (vertices of one field, or
    // triangles of three indices), recordBytes each, at `to`; called on whichever thread made
    // the run, from several at once, so it may only write `to`. `to` may be the items' own
    // memory: a record is no smaller than its item, so made from the last to the first, each
    // item read before its record is written, the records are made in place.
    using VertexRecords =
        std::function<void(const float* vertices, std::size_t count, unsigned char* to)>;
    using TriangleRecords =
        std::function<void(const std::uint32_t* indices, std::size_t triangles, unsigned char* to)>;

    // The arrays of a sphere built whole; the sphere must outlive the source.
    static MeshSource of(const icosphere::Icosphere& sphere);
    // The same for a sphere with equirectangular texture coordinates made at `level`.
    static MeshSource of(const icosphere::EquirectSphere& sphere, int level);
    // The library's sphere computed a few rows at a time, as each pass asks for it, into buffers
    // of about a megabyte: never held whole, whatever the level.
    static MeshSource streamed(float radius, int level, bool smooth);

    int level() const { return level_; }
    bool smooth() const { return smooth_; }
    bool equirect() const { return equirect_; }
    std::uint64_t vertexCount() const { return vertexCount_; }
    std::uint64_t triangleCount() const { return indexCount_ / 3; }
    std::uint64_t indexCount() const { return indexCount_; }

    // Calls `take` with consecutive runs of vertices (floatsPerVertex(field) floats each), in
    // order, every vertex once; a run's memory is valid only during the call.
    void forEachVertexRun(VertexField field, const VertexRun& take) const;
    // The same for the indices, whole triangles (three indices each) in every run.
    void forEachIndexRun(const IndexRun& take) const;
    // The vertices as records made by `make` (at least floatsPerVertex(field) floats each), every
    // vertex's record once and in order, handed to `take` a run of bytes at a time.
    void forEachVertexRecordRun(VertexField field, std::size_t recordBytes,
                                const VertexRecords& make, const ByteRun& take) const;
    // The same for the triangles (recordBytes at least three indices).
    void forEachTriangleRecordRun(std::size_t recordBytes, const TriangleRecords& make,
                                  const ByteRun& take) const;
    // The least and the greatest of each coordinate over all positions, as one fold over them in
    // order gives them.
    void positionBounds(float* low, float* high) const { bounds_(low, high); }

private:
    MeshSource() = default;
    template <typename Sphere> static MeshSource arraysOf(const Sphere& sphere, int level);

    int level_ = 0;
    bool smooth_ = false;
    bool equirect_ = false;
    std::uint64_t vertexCount_ = 0;
    std::uint64_t indexCount_ = 0;
    // Without a maker (null), the records are the items as they are.
    std::function<void(VertexField, std::size_t, const VertexRecords*, const ByteRun&)> vertices_;
    std::function<void(std::size_t, const TriangleRecords*, const ByteRun&)> triangles_;
    std::function<void(float*, float*)> bounds_;
};
