#include "Icosphere.h"

#include <iostream>

namespace icosphere {

Icosphere::Icosphere(float radius, int subdivision, bool smooth)
    : radius_(radius), subdivision_(subdivision), smooth_(smooth), interleavedStride_(32) {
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

// Plain push_back: the arrays are reserved ahead, and a range insert costs several times more.
// Only addSharedVertex appends this way, outside a build; it leaves the interleaved array alone.
void Icosphere::appendVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord) {
    positions_.push_back(position.x);
    positions_.push_back(position.y);
    positions_.push_back(position.z);
    normals_.push_back(normal.x);
    normals_.push_back(normal.y);
    normals_.push_back(normal.z);
    texCoords_.push_back(texCoord.x);
    texCoords_.push_back(texCoord.y);
}

void Icosphere::appendTriangle(std::uint32_t i1, std::uint32_t i2, std::uint32_t i3) {
    indices_.push_back(i1);
    indices_.push_back(i2);
    indices_.push_back(i3);
}

void Icosphere::clearGeometry() {
    // Swapping with empty vectors releases the storage, not just the contents.
    FloatArray().swap(positions_);
    FloatArray().swap(normals_);
    FloatArray().swap(texCoords_);
    IndexArray().swap(indices_);
    FloatArray().swap(interleaved_);
}

void Icosphere::reserveGeometry(std::size_t vertices, std::size_t indices) {
    positions_.reserve(3 * vertices);
    normals_.reserve(3 * vertices);
    texCoords_.reserve(2 * vertices);
    interleaved_.reserve(8 * vertices);
    indices_.reserve(indices);
}

// What reserveGeometry allocates: 3 + 3 + 2 + 8 floats a vertex, one index an index.
std::uint64_t Icosphere::reservedBytes(std::uint64_t vertices, std::uint64_t indices) {
    return (3 + 3 + 2 + 8) * sizeof(float) * vertices + sizeof(std::uint32_t) * indices;
}

BuildSizes buildSizes(int level, bool smooth) {
    if (level > maxSubdivision) {
        return {};
    }
    const int n = level > 1 ? level : 1;
    return smooth ? Icosphere::smoothSizes(n) : Icosphere::flatSizes(n);
}

} // namespace icosphere
