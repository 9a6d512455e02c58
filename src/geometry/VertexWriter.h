// Writes a run of vertices into the arrays of a range (MeshBuffers, BuildInto.h): positions,
// normals, texture coordinates and the interleaved copy, each skipped when its pointer is null.
// Each vertex goes in as whole records rather than float by float, which halves the stores.
#pragma once

#include "ArrayGrowth.h"
#include "BuildInto.h"
#include "Vec.h"

#include <cstddef>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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

    // As put(vertex, normal), the normal given as 4 floats (the last one padding), but each
    // position and normal goes in as one copy of 16 bytes rather than two of 8 and 4: its last 4
    // land on the next vertex, which overwrites them. So the last vertex of a run takes
    // put(vertex, normal), and nothing is written past the run.
    // overlapping copies: flat build 10 % shorter at level 200 (3 paired runs, load 8-10)
    void putOverlapping(const VertexRecord& vertex, const float* normal) {
        if (interleaved_ != nullptr) {
#if defined(__wasm_simd128__)
            // Two whole 16-byte stores, where the copies above become three. wasm flat build
            // 12.5 -> 12.0 ms at level 200 (9 rounds)
            const Halves h = halvesOf(vertex, normal);
            storeInterleaved(h);
#else
            std::memcpy(interleaved_, &vertex, 16);
            std::memcpy(interleaved_ + 3, normal, 16);
            std::memcpy(interleaved_ + 6, &vertex.texCoord, sizeof vertex.texCoord);
#endif
            interleaved_ += 8;
        }
        if (position_ != nullptr) {
            std::memcpy(position_, &vertex, 16);
            position_ += 3;
        }
        if (normal_ != nullptr) {
            std::memcpy(normal_, normal, 16);
            normal_ += 3;
        }
        if (texCoord_ != nullptr) {
            std::memcpy(texCoord_, &vertex.texCoord, sizeof vertex.texCoord);
            texCoord_ += 2;
        }
    }

#if defined(__wasm_simd128__)
    // Whether all four arrays are written, for putOverlappingAll.
    bool writesAll() const {
        return position_ != nullptr && normal_ != nullptr && texCoord_ != nullptr &&
               interleaved_ != nullptr;
    }
    // As putOverlapping, into all four arrays, which writesAll() says are there.
    ICOSPHERE_ALWAYS_INLINE void putOverlappingAll(const VertexRecord& vertex,
                                                   const float* normal) {
        const Halves h = halvesOf(vertex, normal);
        storeInterleaved(h);
        wasm_v128_store(position_, h.front);
        wasm_v128_store(normal_, h.normal);
        wasm_v128_store64_lane(texCoord_, h.back, 1);
        interleaved_ += 8;
        position_ += 3;
        normal_ += 3;
        texCoord_ += 2;
    }
#endif

    // Asks for the lines of the vertex `ahead` places after the next one, in every array written.
    ICOSPHERE_ALWAYS_INLINE void prefetch(std::size_t ahead) const {
        prefetchAhead(position_, 3 * ahead);
        prefetchAhead(normal_, 3 * ahead);
        prefetchAhead(texCoord_, 2 * ahead);
        prefetchAhead(interleaved_, 8 * ahead);
    }
    // Asks for the lines of the `count` vertices `ahead` places after the next one, in every
    // array written, one request a line.
    ICOSPHERE_ALWAYS_INLINE void prefetchVertices(std::size_t ahead, std::size_t count) const {
        prefetchSpan(position_, 3 * ahead, 3 * count);
        prefetchSpan(normal_, 3 * ahead, 3 * count);
        prefetchSpan(texCoord_, 2 * ahead, 2 * count);
        prefetchSpan(interleaved_, 8 * ahead, 8 * count);
    }

private:
#if defined(__wasm_simd128__)
    // A record's two 16-byte halves and a 4-float normal, as loaded for the stores above.
    struct Halves {
        v128_t front;
        v128_t back;
        v128_t normal;
    };
    ICOSPHERE_ALWAYS_INLINE static Halves halvesOf(const VertexRecord& vertex,
                                                   const float* normal) {
        const auto* record = reinterpret_cast<const unsigned char*>(&vertex);
        return {wasm_v128_load(record), wasm_v128_load(record + 16), wasm_v128_load(normal)};
    }
    // The interleaved vertex: the record's own halves with the normal shuffled in.
    ICOSPHERE_ALWAYS_INLINE void storeInterleaved(const Halves& h) {
        wasm_v128_store(interleaved_, wasm_i32x4_shuffle(h.front, h.normal, 0, 1, 2, 4));
        wasm_v128_store(interleaved_ + 4, wasm_i32x4_shuffle(h.normal, h.back, 1, 2, 6, 7));
    }
#endif

    ICOSPHERE_ALWAYS_INLINE static void prefetchAhead(const float* array, std::size_t floats) {
        if (array != nullptr) {
            prefetchForWrite(reinterpret_cast<const char*>(array + floats));
        }
    }

    ICOSPHERE_ALWAYS_INLINE static void prefetchSpan(const float* array, std::size_t from,
                                                     std::size_t floats) {
        constexpr std::size_t lineFloats = 64 / sizeof(float);
        for (std::size_t at = 0; at < floats; at += lineFloats) {
            prefetchAhead(array, from + at);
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
