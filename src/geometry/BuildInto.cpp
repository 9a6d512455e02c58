#include "BuildInto.h"

#include "RowWriters.h"

#include <cstddef>

namespace icosphere {

BuildLayout::BuildLayout(int level, bool smooth)
    : n_(level > maxSubdivision ? 0 : (level > 1 ? level : 1)), smooth_(smooth) {
    if (smooth_ && n_ > 1) {
        layOutSmooth();
    }
}

std::uint64_t BuildLayout::firstVertex(std::uint32_t row) const {
    if (!smooth_) {
        return firstIndex(row); // every index a vertex of its own
    }
    if (n_ > 1) {
        return rowVertices_[row];
    }
    return row == 0 ? 0 : smoothBaseVertexCount;
}

// Face f starts at 3 n^2 f; its row j (1 to n) after the 3 (j - 1)^2 indices of rows 1 to j - 1.
std::uint64_t BuildLayout::firstIndex(std::uint32_t row) const {
    if (n_ == 0) {
        return 0;
    }
    const std::uint64_t n = static_cast<std::uint64_t>(n_);
    const std::uint64_t face = row / n;
    const std::uint64_t before = row % n;
    return 3 * (n * n * face + before * before);
}

std::uint32_t BuildLayout::firstNewVertex(std::uint32_t row) const {
    return row == 0 ? smoothBaseVertexCount : static_cast<std::uint32_t>(firstVertex(row));
}

std::uint64_t BuildLayout::tableBytes() const {
    return sizeof(std::uint32_t) * (edges_.size() + rowVertices_.size());
}

std::uint64_t BuildLayout::scratchBytes() const {
    if (n_ < 2) {
        return 0;
    }
    return smooth_ ? smoothScratchBytes(n_) : flatScratchBytes(n_);
}

// A model reserves its five arrays at their final size, 3 + 3 + 2 + 8 floats a vertex and one
// index an index, and holds the layout and the scratch beside them while it builds.
BuildSizes BuildLayout::sizes() const {
    BuildSizes sizes;
    sizes.vertices = firstVertex(rowCount());
    sizes.indices = firstIndex(rowCount());
    sizes.triangles = sizes.indices / 3;
    sizes.peakBytes = (3 + 3 + 2 + 8) * sizeof(float) * sizes.vertices +
                      sizeof(std::uint32_t) * sizes.indices + tableBytes() + scratchBytes();
    return sizes;
}

BuildSizes buildSizes(int level, bool smooth) {
    return BuildLayout(level, smooth).sizes();
}

void buildInto(const BuildLayout& layout, float radius, std::uint32_t firstRow,
               std::uint32_t endRow, const MeshBuffers& out) {
    if (endRow > layout.rowCount()) {
        endRow = layout.rowCount();
    }
    if (firstRow >= endRow) {
        return;
    }
    if (layout.smooth()) {
        buildSmoothRows(layout, radius, firstRow, endRow, out);
    } else {
        buildFlatRows(layout, radius, firstRow, endRow, out);
    }
}

} // namespace icosphere
