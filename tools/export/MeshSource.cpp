#include "MeshSource.h"

using icosphere::EquirectSphere;
using icosphere::Icosphere;

// Either sphere's arrays, as one run each.
template <typename Sphere> MeshSource MeshSource::arraysOf(const Sphere& sphere, int level) {
    MeshSource source;
    source.level_ = level;
    source.vertexCount_ = sphere.vertexCount();
    source.indexCount_ = sphere.indexCount();
    source.vertices_ = [&sphere](const VertexRun& take) {
        take(sphere.interleaved().data(), sphere.vertexCount());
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
