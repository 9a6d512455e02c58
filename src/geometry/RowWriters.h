// The two constructions as buildInto (BuildInto.h) runs them, each in its own source file, and
// what they need of each other and of the layout.
#pragma once

#include "BuildInto.h"

#include <cstdint>

namespace icosphere {

// Rows [firstRow, endRow) of a flat or a smooth build; the ranges are checked by buildInto.
void buildFlatRows(const BuildLayout& layout, float radius, std::uint32_t firstRow,
                   std::uint32_t endRow, const MeshBuffers& out);
void buildSmoothRows(const BuildLayout& layout, float radius, std::uint32_t firstRow,
                     std::uint32_t endRow, const MeshBuffers& out);

// The heap each holds while it runs, at level n.
std::uint64_t flatScratchBytes(int n);
std::uint64_t smoothScratchBytes(int n);

// The vertices of a smooth build at level 1: the base vertices, which row 0 writes first.
constexpr std::uint32_t smoothBaseVertexCount = 22;

} // namespace icosphere
