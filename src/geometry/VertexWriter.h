// Writes a run of vertices into the arrays of a range (MeshBuffers, BuildInto.h): positions,
// normals, texture coordinates and the interleaved copy, each skipped when its pointer is null.
// Each vertex goes in as whole records rather than float by float, which halves the stores.
#pragma once

#include "ArrayGrowth.h"
#include "BuildInto.h"
#include "Vec.h"

#include <cstddef>
#include <cstring>

namespace icosphere {

// One vertex in the interleaved layout: position at byte 0, normal at 12, texture coordinate at
// 24, 32 bytes in all.
struct VertexRecord {
    Vec3 position;
    Vec3 normal;
    Vec2 texCoord;
};
static_assert(sizeof(VertexRecord) == 32, "the interleaved layout has no padding");

class VertexWriter {
public:
    explicit VertexWriter(const MeshBuffers& out)
        : position_(out.positions), normal_(out.normals), texCoord_(out.texCoords),
          interleaved_(out.interleaved) {}

    void put(const VertexRecord& vertex) {
        if (interleaved_ != nullptr) {
            std::memcpy(interleaved_, &vertex, sizeof vertex);
            interleaved_ += 8;
        }
        putSeparate(vertex.position, vertex.normal, vertex.texCoord);
    }

    // The vertex with its normal replaced by `normal`; each byte of the record is written once.
    void put(const VertexRecord& vertex, const Vec3& normal) {
        if (interleaved_ != nullptr) {
            std::memcpy(interleaved_, &vertex.position, sizeof vertex.position);
            std::memcpy(interleaved_ + 3, &normal, sizeof normal);
            std::memcpy(interleaved_ + 6, &vertex.texCoord, sizeof vertex.texCoord);
            interleaved_ += 8;
        }
        putSeparate(vertex.position, normal, vertex.texCoord);
    }

    // Asks for the lines of the vertex `ahead` places after the next one, in every array written.
    ICOSPHERE_ALWAYS_INLINE void prefetch(std::size_t ahead) const {
        prefetchAhead(position_, 3 * ahead);
        prefetchAhead(normal_, 3 * ahead);
        prefetchAhead(texCoord_, 2 * ahead);
        prefetchAhead(interleaved_, 8 * ahead);
    }
    // The second line an interleaved vertex may straddle.
    ICOSPHERE_ALWAYS_INLINE void prefetchInterleavedEnd(std::size_t ahead) const {
        prefetchAhead(interleaved_, 8 * ahead + 16);
    }

private:
    ICOSPHERE_ALWAYS_INLINE static void prefetchAhead(const float* array, std::size_t floats) {
        if (array != nullptr) {
            prefetchForWrite(reinterpret_cast<const char*>(array + floats));
        }
    }

    void putSeparate(const Vec3& position, const Vec3& normal, const Vec2& texCoord) {
        if (position_ != nullptr) {
            std::memcpy(position_, &position, sizeof position);
            position_ += 3;
        }
        if (normal_ != nullptr) {
            std::memcpy(normal_, &normal, sizeof normal);
            normal_ += 3;
        }
        if (texCoord_ != nullptr) {
            std::memcpy(texCoord_, &texCoord, sizeof texCoord);
            texCoord_ += 2;
        }
    }

    float* position_;
    float* normal_;
    float* texCoord_;
    float* interleaved_;
};

// Prefetches the index lines `ahead` indices after `indices`, when indices are written.
ICOSPHERE_ALWAYS_INLINE void prefetchIndices(const std::uint32_t* indices, std::size_t ahead) {
    if (indices != nullptr) {
        prefetchForWrite(reinterpret_cast<const char*>(indices + ahead));
    }
}

} // namespace icosphere
