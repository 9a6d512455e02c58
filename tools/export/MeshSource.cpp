#include "MeshSource.h"

#include <algorithm>
#include <vector>

using icosphere::BuildLayout;
using icosphere::EquirectSphere;
using icosphere::Icosphere;
using icosphere::MeshBuffers;

namespace {

// Rows are computed into buffers of about this size: as large as the writers' own chunks, so
// that the data stays in cache between the two. A row larger than that is computed whole (a
// flat row at the largest level is 1.6 MB).
constexpr std::uint64_t kRunBytes = std::uint64_t{1} << 20;

// The end of the run of rows from `first`: as many as fit in kRunBytes at `bytesPerItem` of
// what `start(row)` counts, and at least one.
template <typename Start>
std::uint32_t endOfRun(const BuildLayout& layout, std::uint32_t first, std::uint64_t bytesPerItem,
                       const Start& start) {
    std::uint32_t end = first + 1;
    while (end < layout.rowCount() && (start(end + 1) - start(first)) * bytesPerItem <= kRunBytes) {
        ++end;
    }
    return end;
}

// Where buildInto writes the one array a pass reads.
MeshBuffers buffersFor(VertexField field, float* to) {
    MeshBuffers out;
    (field == VertexField::interleaved ? out.interleaved
     : field == VertexField::positions ? out.positions
     : field == VertexField::normals   ? out.normals
                                       : out.texCoords) = to;
    return out;
}

template <typename Sphere>
const icosphere::FloatArray& arrayOf(const Sphere& sphere, VertexField field) {
    return field == VertexField::interleaved ? sphere.interleaved()
           : field == VertexField::positions ? sphere.positions()
           : field == VertexField::normals   ? sphere.normals()
                                             : sphere.texCoords();
}

} // namespace

std::size_t floatsPerVertex(VertexField field) {
    return field == VertexField::interleaved ? 8 : field == VertexField::texCoords ? 2 : 3;
}

// Either sphere's arrays, as one run each.
template <typename Sphere> MeshSource MeshSource::arraysOf(const Sphere& sphere, int level) {
    MeshSource source;
    source.level_ = level;
    source.vertexCount_ = sphere.vertexCount();
    source.indexCount_ = sphere.indexCount();
    source.vertices_ = [&sphere](VertexField field, const VertexRun& take) {
        take(arrayOf(sphere, field).data(), sphere.vertexCount());
    };
    source.indices_ = [&sphere](const IndexRun& take) {
        take(sphere.indices().data(), sphere.indexCount());
    };
    return source;
}

MeshSource MeshSource::of(const Icosphere& sphere) {
    MeshSource source = arraysOf(sphere, sphere.subdivision());
    source.smooth_ = sphere.smooth();
    return source;
}

MeshSource MeshSource::of(const EquirectSphere& sphere, int level) {
    MeshSource source = arraysOf(sphere, level);
    source.smooth_ = true;
    source.equirect_ = true;
    return source;
}

MeshSource MeshSource::streamed(float radius, int level, bool smooth) {
    // Shared by the passes; the layout is only read once made.
    const auto layout = std::make_shared<const BuildLayout>(level, smooth);
    MeshSource source;
    source.level_ = layout->level();
    source.smooth_ = smooth;
    source.vertexCount_ = layout->firstVertex(layout->rowCount());
    source.indexCount_ = layout->firstIndex(layout->rowCount());
    source.vertices_ = [layout, radius](VertexField field, const VertexRun& take) {
        const std::size_t floats = floatsPerVertex(field);
        const auto start = [&](std::uint32_t row) { return layout->firstVertex(row); };
        std::vector<float> run;
        for (std::uint32_t first = 0; first < layout->rowCount();) {
            const std::uint32_t end = endOfRun(*layout, first, floats * sizeof(float), start);
            const std::uint64_t count = start(end) - start(first);
            run.resize(std::max<std::size_t>(run.size(), count * floats));
            icosphere::buildInto(*layout, radius, first, end, buffersFor(field, run.data()));
            take(run.data(), count);
            first = end;
        }
    };
    source.indices_ = [layout, radius](const IndexRun& take) {
        const auto start = [&](std::uint32_t row) { return layout->firstIndex(row); };
        std::vector<std::uint32_t> run;
        for (std::uint32_t first = 0; first < layout->rowCount();) {
            const std::uint32_t end = endOfRun(*layout, first, sizeof(std::uint32_t), start);
            const std::uint64_t count = start(end) - start(first);
            run.resize(std::max<std::size_t>(run.size(), count));
            MeshBuffers out;
            out.indices = run.data();
            icosphere::buildInto(*layout, radius, first, end, out);
            take(run.data(), count);
            first = end;
        }
    };
    return source;
}
