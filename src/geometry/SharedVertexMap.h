// Vertex numbers by texture coordinate, for welding the smooth build. Equal keys lie at the same
// place, so the table is a grid over texture space: each key starts probing at the cell it falls
// in, and a build that walks its faces row by row walks the table nearly in order instead of
// jumping through it. The cells hold vertex numbers only: the key of a vertex is its own texture
// coordinate, which the map reads back from the model's texture-coordinate array (every call is
// given it, so a copied model's map reads the copy's). Two keys are the same when both floats
// compare equal as floats, so +0 and -0 meet and a NaN meets nothing; keys outside [0, 1] go to
// the border cells.
#pragma once

#include "ModelArrays.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace icosphere {

// Texture coordinates of a vertex, the key by which the smooth build welds vertices.
struct TexKey {
    float s;
    float t;
};

class SharedVertexMap {
public:
    // Empties the map and sizes it for `count` entries spread like the vertices of a smooth
    // build, so that the build never has to grow it.
    void reset(std::size_t count);
    std::size_t size() const { return size_; }
    // The bytes of the table that reset(count) allocates, one 32-bit cell each.
    static std::size_t tableBytes(std::size_t count);

    // The vertex whose texture coordinate is `key`, or nullptr. `texCoords` holds s and t of
    // every vertex, as the model's array does.
    const std::uint32_t* find(TexKey key, const FloatArray& texCoords) const;

    // The vertex whose texture coordinate is `key`; when there is none, records `vertex` for it
    // and returns `vertex`, and the caller stores `key` as that vertex's texture coordinate
    // before it calls again. Inline: the smooth build calls it for nearly every point.
    std::uint32_t findOrInsert(TexKey key, std::uint32_t vertex, const FloatArray& texCoords) {
        // At most one entry in two cells: beyond that, crowded keys grow the map.
        if (2 * (size_ + 1) > cells_.size()) {
            grow(texCoords);
        }
        for (std::size_t cell = firstCell(key);; cell = nextCell(cell)) {
            const std::uint32_t stored = cells_[cell];
            if (stored == noVertex) {
                cells_[cell] = vertex;
                ++size_;
                return vertex;
            }
            if (sameKey(keyOf(stored, texCoords), key)) {
                return stored;
            }
        }
    }

private:
    static constexpr std::uint32_t noVertex = 0xFFFFFFFFu;

    // The cell, 0 to cells - 1, of a coordinate at `perUnit` cells per unit; anything outside
    // [0, 1], a NaN included, goes to the border. (Converted through int, which x86 does in one
    // instruction, unlike a conversion to an unsigned 64-bit type.)
    static std::size_t cellOf(float value, float perUnit, std::size_t cells) {
        if (!(value > 0.0f)) {
            return 0;
        }
        if (!(value < 1.0f)) {
            return cells - 1;
        }
        return static_cast<std::size_t>(static_cast<int>(value * perUnit));
    }
    static bool sameKey(TexKey a, TexKey b) { return a.s == b.s && a.t == b.t; }
    static TexKey keyOf(std::uint32_t vertex, const FloatArray& texCoords) {
        return {texCoords[2 * std::size_t{vertex}], texCoords[2 * std::size_t{vertex} + 1]};
    }

    std::size_t firstCell(TexKey key) const {
        return cellOf(key.t, rowsPerUnit_, rows_) * columns_ +
               cellOf(key.s, columnsPerUnit_, columns_);
    }
    std::size_t nextCell(std::size_t cell) const {
        return cell + 1 == cells_.size() ? 0 : cell + 1;
    }
    void grow(const FloatArray& texCoords);

    // The grid of cells reset(count) lays over texture space.
    struct Grid {
        std::size_t columns, rows;
        float columnsPerUnit, rowsPerUnit;
    };
    static Grid gridFor(std::size_t count);

    std::vector<std::uint32_t> cells_; // vertex numbers, t rows of s columns
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    float columnsPerUnit_ = 0.0f;
    float rowsPerUnit_ = 0.0f;
    std::size_t size_ = 0;
};

} // namespace icosphere
