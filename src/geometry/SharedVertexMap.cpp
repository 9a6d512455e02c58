#include "SharedVertexMap.h"

#include "Icosphere.h"

#include <cmath>

namespace icosphere {

// A smooth build at level n makes about 10 n^2 entries on a lattice with steps of S / n and T / n
// (S, T the texture steps). Cells of that size keep every other one empty in the covered parts
// of the texture, so probe runs stay short.
SharedVertexMap::Grid SharedVertexMap::gridFor(std::size_t count) {
    const float level = std::ceil(std::sqrt(static_cast<float>(count) / 10.0f));
    const float n = level > 1.0f ? level : 1.0f;
    Grid grid{};
    grid.columnsPerUnit = n / textureStepS;
    grid.rowsPerUnit = n / textureStepT;
    grid.columns = static_cast<std::size_t>(grid.columnsPerUnit) + 1;
    grid.rows = static_cast<std::size_t>(grid.rowsPerUnit) + 1;
    return grid;
}

std::size_t SharedVertexMap::tableBytes(std::size_t count) {
    const Grid grid = gridFor(count);
    return grid.columns * grid.rows * sizeof(std::uint32_t);
}

// The old table goes first, so that a rebuild never holds two.
void SharedVertexMap::reset(std::size_t count) {
    const Grid grid = gridFor(count);
    columnsPerUnit_ = grid.columnsPerUnit;
    rowsPerUnit_ = grid.rowsPerUnit;
    columns_ = grid.columns;
    rows_ = grid.rows;
    std::vector<std::uint32_t>().swap(cells_);
    cells_.assign(columns_ * rows_, noVertex);
    size_ = 0;
}

const std::uint32_t* SharedVertexMap::find(TexKey key, const FloatArray& texCoords) const {
    if (cells_.empty()) {
        return nullptr;
    }
    for (std::size_t cell = firstCell(key);; cell = nextCell(cell)) {
        const std::uint32_t& stored = cells_[cell];
        if (stored == noVertex) {
            return nullptr;
        }
        if (sameKey(keyOf(stored, texCoords), key)) {
            return &stored;
        }
    }
}

void SharedVertexMap::grow(const FloatArray& texCoords) {
    std::vector<std::uint32_t> vertices;
    vertices.reserve(size_);
    for (const std::uint32_t stored : cells_) {
        if (stored != noVertex) {
            vertices.push_back(stored);
        }
    }
    reset(4 * vertices.size() + 8);
    for (const std::uint32_t vertex : vertices) {
        findOrInsert(keyOf(vertex, texCoords), vertex, texCoords);
    }
}

} // namespace icosphere
