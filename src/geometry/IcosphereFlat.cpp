// Flat-shaded construction: every triangle owns its three vertices, all with its face normal.
//
// The build writes its final arrays in one pass, the interleaved copy included. The 20 base faces
// are computed as values and subdivided straight from there (at level 1 and below they are the
// output): the result is the same as laying them out in the arrays, copying them back,
// subdividing and rebuilding the interleaved array at the end, without the copies and the pass.
#include "Icosphere.h"
#include "VertexWriter.h"

#include <cstddef>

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

// Row j of a face's grid starts at point j (j + 1) / 2 and holds j + 1 points.
std::size_t gridIndex(int j, int k) {
    return static_cast<std::size_t>(j) * (j + 1) / 2 + static_cast<std::size_t>(k);
}

struct Corners {
    std::size_t a, b, c;
};

// Triangle t of row j (between grid rows j - 1 and j), corners in emission order. Even t point
// away from the apex, odd t, between them, point at it: 2 j - 1 triangles from the left.
Corners rowTriangle(int j, int t) {
    const int k = t / 2;
    if (t % 2 == 0) {
        return {gridIndex(j - 1, k), gridIndex(j, k), gridIndex(j, k + 1)};
    }
    return {gridIndex(j - 1, k), gridIndex(j, k + 1), gridIndex(j - 1, k + 1)};
}

// Where the output of the row being started goes, fetched triangle by triangle: three vertices
// of 12 + 12 + 8 + 32 bytes in the four vertex arrays, and 12 bytes of indices.
// prefetch: flat build 31 % shorter at level 200, 29 % at 400 (floor ratio 1.23 / 1.77, 4 runs)
struct FlatRowPrefetch {
    const char* positions;
    const char* normals;
    const char* texCoords;
    const char* interleaved;
    const char* indices;

    // always_inline: without it the hints are dropped; 27 % shorter at level 200 flat (4 runs)
    ICOSPHERE_ALWAYS_INLINE void triangle(int t) const {
        const auto at = static_cast<std::size_t>(t);
        prefetchForWrite(positions + 36 * at);
        prefetchForWrite(normals + 36 * at);
        prefetchForWrite(texCoords + 24 * at);
        prefetchForWrite(interleaved + 96 * at);
        prefetchForWrite(interleaved + 96 * at + 64);
        prefetchForWrite(indices + 12 * at);
    }
};

} // namespace

// The points of one face, reused for every face, each already laid out as an interleaved vertex
// (its normal is the triangle's and comes at emission), and the normals of the row being emitted.
struct Icosphere::FaceGrid {
    std::vector<VertexRecord> points;
    std::vector<Vec3> rowNormals;

    explicit FaceGrid(int n) : points(pointCount(n)), rowNormals(rowNormalCount(n)) {}

    static std::size_t pointCount(int n) { return gridIndex(n + 1, 0); }
    // Room for the normals of the longest row, whose 2 n - 1 triangles it holds with one to spare.
    static std::size_t rowNormalCount(int n) { return 2 * static_cast<std::size_t>(n); }
    static std::uint64_t bytes(int n) {
        return sizeof(VertexRecord) * pointCount(n) + sizeof(Vec3) * rowNormalCount(n);
    }

    void fill(const FlatFace& face, int n, float radius);
    void set(int j, int k, const Vec3& position, const Vec2& texCoord) {
        VertexRecord& point = points[gridIndex(j, k)];
        point.position = position;
        point.texCoord = texCoord;
    }
};

void Icosphere::FaceGrid::fill(const FlatFace& face, int n, float radius) {
    set(0, 0, face.p1, face.q1);
    for (int j = 1; j <= n; ++j) {
        const float f = static_cast<float>(j) / static_cast<float>(n);
        const Vec3 left = projectToRadius(interpolate(face.p1, face.p2, f), radius);
        const Vec3 right = projectToRadius(interpolate(face.p1, face.p3, f), radius);
        const Vec2 leftTex = interpolate(face.q1, face.q2, f);
        const Vec2 rightTex = interpolate(face.q1, face.q3, f);
        set(j, 0, left, leftTex);
        for (int k = 1; k < j; ++k) {
            const float g = static_cast<float>(k) / static_cast<float>(j);
            set(j, k, projectToRadius(interpolate(left, right, g), radius),
                interpolate(leftTex, rightTex, g));
        }
        set(j, j, right, rightTex);
    }
}

// Flat vertices are numbered in the order they are emitted: the index array counts up.
void Icosphere::appendCountingIndices(std::size_t count) {
    const auto first = static_cast<std::uint32_t>(indices_.size());
    std::uint32_t* out = growBy(indices_, count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = first + static_cast<std::uint32_t>(i);
    }
}

// The build reserves its arrays at their final size; above level 1 it holds one face grid as well.
BuildSizes Icosphere::flatSizes(int n) {
    BuildSizes sizes;
    // Three vertices of its own for every triangle: as many as indices.
    sizes.vertices = indexCountAt(n);
    sizes.triangles = sizes.vertices / 3;
    sizes.indices = sizes.vertices;
    sizes.peakBytes =
        reservedBytes(sizes.vertices, sizes.indices) + (n > 1 ? FaceGrid::bytes(n) : 0);
    return sizes;
}

void Icosphere::buildFlat() {
    clearGeometry();
    const std::size_t total = indexCountAt(subdivision_); // every index a vertex of its own
    reserveGeometry(total, total);
    if (subdivision_ > 1) {
        subdivideFlat();
        return;
    }
    VertexWriter out(total, positions_, normals_, texCoords_, interleaved_);
    for (const FlatFace& face : flatBaseFaces(icosahedronPositions(radius_))) {
        const Vec3 n = faceNormal(face.p1, face.p2, face.p3);
        out.put({face.p1, n, face.q1});
        out.put({face.p2, n, face.q2});
        out.put({face.p3, n, face.q3});
    }
    appendCountingIndices(total);
}

// Each base face in turn: its grid of points, then its rows of triangles.
void Icosphere::subdivideFlat() {
    FaceGrid grid(subdivision_);
    for (const FlatFace& face : flatBaseFaces(icosahedronPositions(radius_))) {
        grid.fill(face, subdivision_, radius_);
        for (int j = 1; j <= subdivision_; ++j) {
            emitFlatRow(grid, j);
        }
    }
}

// The normals of a row come first, in a loop of their own: their square roots and divisions
// overlap each other and the fetching of the row's output, and the writing loop after them
// only copies into cache.
// row-batching: flat build 35 % shorter at level 200, 31 % at 400 (floor ratio 1.23 / 1.90, 4 runs)
void Icosphere::emitFlatRow(FaceGrid& grid, int j) {
    const int triangles = 2 * j - 1;
    const std::vector<VertexRecord>& points = grid.points;
    const FlatRowPrefetch prefetch{endOf(positions_), endOf(normals_), endOf(texCoords_),
                                   endOf(interleaved_), endOf(indices_)};
    for (int t = 0; t < triangles; ++t) {
        prefetch.triangle(t);
        const Corners c = rowTriangle(j, t);
        grid.rowNormals[t] =
            faceNormal(points[c.a].position, points[c.b].position, points[c.c].position);
    }
    const std::size_t vertices = 3 * static_cast<std::size_t>(triangles);
    VertexWriter out(vertices, positions_, normals_, texCoords_, interleaved_);
    for (int t = 0; t < triangles; ++t) {
        const Corners c = rowTriangle(j, t);
        const Vec3& n = grid.rowNormals[t];
        out.put(points[c.a], n);
        out.put(points[c.b], n);
        out.put(points[c.c], n);
    }
    appendCountingIndices(vertices);
}

} // namespace icosphere
