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
    void forEachVertexRun(VertexField field, const VertexRun& take) const {
        vertices_(field, take);
    }
    // The same for the indices, whole triangles (three indices each) in every run.
    void forEachIndexRun(const IndexRun& take) const { indices_(take); }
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
    std::function<void(VertexField, const VertexRun&)> vertices_;
    std::function<void(const IndexRun&)> indices_;
    std::function<void(float*, float*)> bounds_;
};
