// Appends a run of vertices to a model's four vertex arrays at once: positions, normals and
// texture coordinates, and the interleaved copy. The arrays grow by the whole run first (see
// ArrayGrowth.h); each vertex is then copied in as whole records rather than float by float,
// which halves the number of stores.
#pragma once

#include "ArrayGrowth.h"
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
    // Grows the arrays by `count` vertices, all of which must then be written with put.
    VertexWriter(std::size_t count, FloatArray& positions, FloatArray& normals,
                 FloatArray& texCoords, FloatArray& interleaved)
        : position_(growBy(positions, 3 * count)), normal_(growBy(normals, 3 * count)),
          texCoord_(growBy(texCoords, 2 * count)), interleaved_(growBy(interleaved, 8 * count)) {}

    void put(const VertexRecord& vertex) {
        std::memcpy(interleaved_, &vertex, sizeof vertex);
        putSeparate(vertex.position, vertex.normal, vertex.texCoord);
    }

    // The vertex with its normal replaced by `normal`; each byte of the record is written once.
    void put(const VertexRecord& vertex, const Vec3& normal) {
        std::memcpy(interleaved_, &vertex.position, sizeof vertex.position);
        std::memcpy(interleaved_ + 3, &normal, sizeof normal);
        std::memcpy(interleaved_ + 6, &vertex.texCoord, sizeof vertex.texCoord);
        putSeparate(vertex.position, normal, vertex.texCoord);
    }

private:
    void putSeparate(const Vec3& position, const Vec3& normal, const Vec2& texCoord) {
        std::memcpy(position_, &position, sizeof position);
        std::memcpy(normal_, &normal, sizeof normal);
        std::memcpy(texCoord_, &texCoord, sizeof texCoord);
        position_ += 3;
        normal_ += 3;
        texCoord_ += 2;
        interleaved_ += 8;
    }

    float* position_;
    float* normal_;
    float* texCoord_;
    float* interleaved_;
};

} // namespace icosphere
