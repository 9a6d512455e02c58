#include "MeshSource.h"

using icosphere::Icosphere;

MeshSource MeshSource::of(const Icosphere& sphere) {
    MeshSource source;
    source.level_ = sphere.subdivision();
    source.smooth_ = sphere.smooth();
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
