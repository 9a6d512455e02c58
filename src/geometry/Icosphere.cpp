#include "Icosphere.h"

#include <iostream>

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

void Icosphere::appendVertex(const Vec3& position, const Vec3& normal, const Vec2& texCoord) {
    positions_.insert(positions_.end(), {position.x, position.y, position.z});
    normals_.insert(normals_.end(), {normal.x, normal.y, normal.z});
    texCoords_.insert(texCoords_.end(), {texCoord.x, texCoord.y});
}

void Icosphere::appendTriangle(std::uint32_t i1, std::uint32_t i2, std::uint32_t i3) {
    indices_.insert(indices_.end(), {i1, i2, i3});
}

void Icosphere::clearGeometry() {
    // Swapping with empty vectors releases the storage, not just the contents.
    std::vector<float>().swap(positions_);
    std::vector<float>().swap(normals_);
    std::vector<float>().swap(texCoords_);
    std::vector<std::uint32_t>().swap(indices_);
}

void Icosphere::rebuildInterleaved() {
    std::vector<float>().swap(interleaved_);
    const std::size_t count = vertexCount();
    if (count == 0) {
        return;
    }
    interleaved_.resize(count * 8);
    float* out = interleaved_.data();
    for (std::size_t k = 0; k < count; ++k, out += 8) {
        out[0] = positions_[3 * k];
        out[1] = positions_[3 * k + 1];
        out[2] = positions_[3 * k + 2];
        out[3] = normals_[3 * k];
        out[4] = normals_[3 * k + 1];
        out[5] = normals_[3 * k + 2];
        out[6] = texCoords_[2 * k];
        out[7] = texCoords_[2 * k + 1];
    }
}

void Icosphere::reserveVertices(std::size_t count) {
    positions_.reserve(3 * count);
    normals_.reserve(3 * count);
    texCoords_.reserve(2 * count);
}
