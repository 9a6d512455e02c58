// Flat-shaded construction: every triangle owns its three vertices, all with its face normal.
//
// The 20 base faces are computed as values and subdivided straight from there (at level 1 and
// below they are the output), one row of triangles at a time from the grid rows on its two sides.
#include "Icosphere.h"
#include "RowWriters.h"
#include "VertexWriter.h"

#include <cstddef>
#include <vector>

namespace icosphere {

namespace {

// Texture coordinate (k, m) of the face layout: s = k*S, t = m*T, both exact.
Vec2 layoutCoord(int k, int m) {
    return {static_cast<float>(k) * textureStepS, static_cast<float>(m) * textureStepT};
}

// One base face, corners counter-clockwise seen from outside, the grid's apex first.
struct FlatFace {
    Vec3 p1, p2, p3;
    Vec2 q1, q2, q3;
};

// Five columns of the texture strip, one per upper-ring vertex (the last wraps to the first),
// each a top face, two band faces and a bottom face.
std::array<FlatFace, 20> flatBaseFaces(const std::array<Vec3, 12>& ico) {
    std::array<FlatFace, 20> faces{};
    for (int i = 1; i <= 5; ++i) {
        const int a = 2 * (i - 1);
        const Vec3& u = ico[i];
        const Vec3& u2 = ico[i == 5 ? 1 : i + 1];
        const Vec3& l = ico[i + 5];
        const Vec3& l2 = ico[i == 5 ? 6 : i + 6];
        const Vec2 t0 = layoutCoord(a + 1, 0);
        const Vec2 t1 = layoutCoord(a, 1);
        const Vec2 t2 = layoutCoord(a + 2, 1);
        const Vec2 t3 = layoutCoord(a + 1, 2);
        const Vec2 t4 = layoutCoord(a + 3, 2);
        const Vec2 t5 = layoutCoord(a + 2, 3);
        const std::size_t f = 4 * static_cast<std::size_t>(i - 1);
        faces[f] = {ico[0], u, u2, t0, t1, t2};
        faces[f + 1] = {u, l, u2, t1, t3, t2};
        faces[f + 2] = {u2, l, l2, t2, t3, t4};
        faces[f + 3] = {l, ico[11], l2, t3, t5, t4};
    }
    return faces;
}

// The points of grid row j of a face, j + 1 of them from the edge P1-P2 to the edge P1-P3, each
// already laid out as an interleaved vertex (its normal is the triangle's and comes at emission).
void computeFlatRow(const FlatFace& face, int j, int n, float radius, VertexRecord* points) {
    if (j == 0) {
        points[0].position = face.p1;
        points[0].texCoord = face.q1;
        return;
    }
    const float f = static_cast<float>(j) / static_cast<float>(n);
    const Vec3 left = projectToRadius(interpolate(face.p1, face.p2, f), radius);
    const Vec3 right = projectToRadius(interpolate(face.p1, face.p3, f), radius);
    const Vec2 leftTex = interpolate(face.q1, face.q2, f);
    const Vec2 rightTex = interpolate(face.q1, face.q3, f);
    points[0].position = left;
    points[0].texCoord = leftTex;
    for (int k = 1; k < j; ++k) {
        const float g = static_cast<float>(k) / static_cast<float>(j);
        points[k].position = projectToRadius(interpolate(left, right, g), radius);
        points[k].texCoord = interpolate(leftTex, rightTex, g);
    }
    points[j].position = right;
    points[j].texCoord = rightTex;
}

struct Corners {
    const VertexRecord* a;
    const VertexRecord* b;
    const VertexRecord* c;
};

// Triangle t of a row, between the grid rows above (j - 1, toward the apex) and below (j), in
// emission order. Even t point away from the apex, odd t, between them, point at it: 2 j - 1
// triangles from the left.
Corners rowTriangle(const VertexRecord* above, const VertexRecord* below, int t) {
    const int k = t / 2;
    if (t % 2 == 0) {
        return {above + k, below + k, below + k + 1};
    }
    return {above + k, below + k + 1, above + k + 1};
}

// The scratch of a range: the two grid rows on either side of the row being written, and the
// normals of its triangles.
struct FlatScratch {
    std::vector<VertexRecord> above;
    std::vector<VertexRecord> below;
    std::vector<Vec3> rowNormals;

    // The longest grid row has n + 1 points; the longest row of triangles 2 n - 1, which the
    // normals hold with one to spare.
    explicit FlatScratch(int n)
        : above(pointCount(n)), below(pointCount(n)), rowNormals(normalCount(n)) {}
    static std::size_t pointCount(int n) { return static_cast<std::size_t>(n) + 1; }
    static std::size_t normalCount(int n) { return 2 * static_cast<std::size_t>(n); }
};

// Flat vertices are numbered in the order they are written: the indices count up.
void writeCountingIndices(std::uint32_t* out, std::uint32_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = first + static_cast<std::uint32_t>(i);
    }
}

// Level 1 and below: the base faces themselves, each with its own normal.
void writeBaseFaces(const std::array<FlatFace, 20>& faces, std::uint32_t firstRow,
                    std::uint32_t endRow, const MeshBuffers& out) {
    VertexWriter vertices(out);
    for (std::uint32_t f = firstRow; f < endRow; ++f) {
        const FlatFace& face = faces[f];
        const Vec3 n = faceNormal(face.p1, face.p2, face.p3);
        vertices.put({face.p1, n, face.q1});
        vertices.put({face.p2, n, face.q2});
        vertices.put({face.p3, n, face.q3});
    }
    if (out.indices != nullptr) {
        writeCountingIndices(out.indices, 3 * firstRow, 3 * std::size_t{endRow - firstRow});
    }
}

} // namespace

std::uint64_t flatScratchBytes(int n) {
    return 2 * sizeof(VertexRecord) * FlatScratch::pointCount(n) +
           sizeof(Vec3) * FlatScratch::normalCount(n);
}

// The normals of a row come first, in a loop of their own: their square roots and divisions
// overlap each other and the fetching of the row's output, and the writing loop after them only
// copies into cache.
// row-batching: flat build 35 % shorter at level 200, 31 % at 400 (floor ratio 1.23 / 1.90, 4 runs)
// prefetch: flat build 31 % shorter at level 200, 29 % at 400 (floor ratio 1.23 / 1.77, 4 runs)
void buildFlatRows(const BuildLayout& layout, float radius, std::uint32_t firstRow,
                   std::uint32_t endRow, const MeshBuffers& out) {
    const std::array<FlatFace, 20> faces = flatBaseFaces(icosahedronPositions(radius));
    const int n = layout.level();
    if (n < 2) {
        writeBaseFaces(faces, firstRow, endRow, out);
        return;
    }
    FlatScratch scratch(n);
    VertexWriter vertices(out);
    std::uint32_t* indices = out.indices;
    auto first = static_cast<std::uint32_t>(layout.firstVertex(firstRow));
    for (std::uint32_t row = firstRow; row < endRow; ++row) {
        const FlatFace& face = faces[row / layout.rowsPerFace()];
        const int j = static_cast<int>(row % layout.rowsPerFace()) + 1;
        // The grid row above is the one computed for the previous row, but for a range's first
        // row and a face's first.
        if (row == firstRow || j == 1) {
            computeFlatRow(face, j - 1, n, radius, scratch.above.data());
        } else {
            scratch.above.swap(scratch.below);
        }
        computeFlatRow(face, j, n, radius, scratch.below.data());
        const VertexRecord* above = scratch.above.data();
        const VertexRecord* below = scratch.below.data();
        const int triangles = 2 * j - 1;
        for (int t = 0; t < triangles; ++t) {
            const auto ahead = static_cast<std::size_t>(3 * t);
            vertices.prefetch(ahead);
            vertices.prefetchInterleavedEnd(ahead);
            prefetchIndices(indices, ahead);
            const Corners c = rowTriangle(above, below, t);
            scratch.rowNormals[t] = faceNormal(c.a->position, c.b->position, c.c->position);
        }
        for (int t = 0; t < triangles; ++t) {
            const Corners c = rowTriangle(above, below, t);
            const Vec3& normal = scratch.rowNormals[t];
            vertices.put(*c.a, normal);
            vertices.put(*c.b, normal);
            vertices.put(*c.c, normal);
        }
        const std::size_t count = 3 * static_cast<std::size_t>(triangles);
        if (indices != nullptr) {
            writeCountingIndices(indices, first, count);
            indices += count;
        }
        first += static_cast<std::uint32_t>(count);
    }
}

void Icosphere::buildFlat() {
    build(BuildLayout(subdivision_, false));
}

} // namespace icosphere
