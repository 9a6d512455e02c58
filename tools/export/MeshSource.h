// The mesh as the writers read it: its counts, then its vertices and its indices in order, a run
// of them at a time, so that a writer never needs the whole model at once.
#pragma once

#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// Floats of one vertex: position, normal, s and t (t from the top), the library's interleaved
// layout.
inline constexpr std::size_t kFloatsPerVertex = 8;

class MeshSource {
public:
    using VertexRun = std::function<void(const float* vertices, std::size_t count)>;
    using IndexRun = std::function<void(const std::uint32_t* indices, std::size_t count)>;

    // The arrays of a sphere built whole; the sphere must outlive the source.
    static MeshSource of(const icosphere::Icosphere& sphere);
    // The same for a sphere with equirectangular texture coordinates made at `level`.
    static MeshSource of(const icosphere::EquirectSphere& sphere, int level);

    int level() const { return level_; }
    bool smooth() const { return smooth_; }
    bool equirect() const { return equirect_; }
    std::uint64_t vertexCount() const { return vertexCount_; }
    std::uint64_t triangleCount() const { return indexCount_ / 3; }
    std::uint64_t indexCount() const { return indexCount_; }

    // Calls `take` with consecutive runs of vertices (kFloatsPerVertex floats each), in order,
    // every vertex once; a run's memory is valid only during the call.
    void forEachVertexRun(const VertexRun& take) const { vertices_(take); }
    // The same for the indices, three a triangle.
    void forEachIndexRun(const IndexRun& take) const { indices_(take); }

private:
    MeshSource() = default;
    template <typename Sphere> static MeshSource arraysOf(const Sphere& sphere, int level);

    int level_ = 0;
    bool smooth_ = false;
    bool equirect_ = false;
    std::uint64_t vertexCount_ = 0;
    std::uint64_t indexCount_ = 0;
    std::function<void(const VertexRun&)> vertices_;
    std::function<void(const IndexRun&)> indices_;
};
