/*
 * Keeps a sphere's radius, level and shading choice and turns them into geometry: the constructor
 * and setSubdivision both go through rebuild, which picks the flat or smooth construction. The
 * flat one hands its layout to build, which empties the arrays, sizes them from the layout and has
 * buildInto fill them. The counts printed are read from the arrays, so they describe the last
 * build plus any vertices appended since.
 */
#include "Icosphere.h"

#include "ArrayGrowth.h"

#include <iostream>

namespace icosphere {

Icosphere::Icosphere(float radius, int subdivision, bool smooth)
    : radius_(radius), subdivision_(subdivision), smooth_(smooth), interleavedStride_(32) {
    // Comes last because the build reads the radius, level and shading members set above.
    rebuild();
}

void Icosphere::setSubdivision(int level) {
    subdivision_ = level;
    rebuild();
}

void Icosphere::rebuild() {
    if (smooth_) {
        buildSmooth();
    } else {
        buildFlat();
    }
}

void Icosphere::printStatistics() const {
    printStatistics(std::cout);
}

void Icosphere::printStatistics(std::ostream& out) const {
    out << "===== Icosphere =====\n"
        << "        Radius: " << radius_ << "\n"
        << "   Subdivision: " << subdivision_ << "\n"
        << "    Smoothness: " << (smooth_ ? "true" : "false") << "\n"
        << "Triangle Count: " << triangleCount() << "\n"
        << "   Index Count: " << indexCount() << "\n"
        << "  Vertex Count: " << vertexCount() << "\n"
        << "  Normal Count: " << normalCount() << "\n"
        << "TexCoord Count: " << texCoordCount() << std::endl;
}

// Plain push_back: only addSharedVertex appends this way, outside a build; it leaves the
// interleaved array alone.
void Icosphere::appendVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord) {
    // Three floats, three floats and two go in together, so the position, normal and texture
    // coordinate counts stay equal.
    positions_.push_back(position.x);
    positions_.push_back(position.y);
    positions_.push_back(position.z);
    normals_.push_back(normal.x);
    normals_.push_back(normal.y);
    normals_.push_back(normal.z);
    texCoords_.push_back(texCoord.x);
    texCoords_.push_back(texCoord.y);
}

void Icosphere::clearGeometry() {
    // Swapping with empty ones releases the storage, not just the contents.
    FloatArray().swap(positions_);
    FloatArray().swap(normals_);
    FloatArray().swap(texCoords_);
    IndexArray().swap(indices_);
    FloatArray().swap(interleaved_);
    sharedVertexMap_ = SharedVertexMap();
    // Without this reset, sharedVertexMap() would hand out the emptied map instead of filling it
    // from the new vertices.
    sharedVertexMapFilled_ = false;
}

// The arrays at their final size at once: reserve, then grow without a fill, and buildInto
// writes every element.
void Icosphere::build(const BuildLayout& layout) {
    // Must run first: growBy extends the arrays, so they have to start empty for the sizes below
    // to be final.
    clearGeometry();
    const BuildSizes sizes = layout.sizes();
    const auto vertices = static_cast<std::size_t>(sizes.vertices);
    const auto indices = static_cast<std::size_t>(sizes.indices);
    positions_.reserve(3 * vertices);
    normals_.reserve(3 * vertices);
    texCoords_.reserve(2 * vertices);
    // Eight floats a vertex: a smooth level 2 build has 63 vertices, so 504 floats or 2016 bytes.
    interleaved_.reserve(8 * vertices);
    indices_.reserve(indices);
    // These are raw pointers into the arrays, good only until one of them reallocates or is
    // released.
    const MeshBuffers out{growBy(positions_, 3 * vertices), growBy(normals_, 3 * vertices),
                          growBy(texCoords_, 2 * vertices), growBy(interleaved_, 8 * vertices),
                          growBy(indices_, indices)};
    buildInto(layout, radius_, 0, layout.rowCount(), out);
}

} // namespace icosphere
