// Smooth-shaded construction: vertices are shared by texture coordinate, except on the seams of
// the texture layout, and every normal points away from the centre.
#include "Icosphere.h"
#include "SeamTest.h"
#include "VertexWriter.h"

#include <cstddef>

namespace icosphere {

namespace {

struct BaseVertex {
    int ico;  // icosahedron vertex
    int k, m; // texture coordinate (k*S, m*T)
    bool shared;
};

// Poles and the strip's left/right edge corners repeat; only the inner corners are welded.
constexpr BaseVertex baseVertices[22] = {
    {0, 1, 0, false},  {0, 3, 0, false},  {0, 5, 0, false},  {0, 7, 0, false},  {0, 9, 0, false},
    {11, 2, 3, false}, {11, 4, 3, false}, {11, 6, 3, false}, {11, 8, 3, false}, {11, 10, 3, false},
    {1, 0, 1, false},  {1, 10, 1, false}, {6, 1, 2, false},  {6, 11, 2, false}, {2, 2, 1, true},
    {3, 4, 1, true},   {4, 6, 1, true},   {5, 8, 1, true},   {7, 3, 2, true},   {8, 5, 2, true},
    {9, 7, 2, true},   {10, 9, 2, true},
};

// The first corner of each face is where its subdivision grid grows from.
constexpr std::uint32_t baseTriangles[20][3] = {
    {0, 10, 14},  {1, 14, 15},  {2, 15, 16},  {3, 16, 17},  {4, 17, 11},
    {10, 12, 14}, {12, 18, 14}, {14, 18, 15}, {18, 19, 15}, {15, 19, 16},
    {19, 20, 16}, {16, 20, 17}, {20, 21, 17}, {17, 21, 11}, {21, 13, 11},
    {5, 18, 12},  {6, 19, 18},  {7, 20, 19},  {8, 21, 20},  {9, 13, 21},
};

// Exact in single precision, like every texture coordinate of the base layout.
Vec2 baseTexCoord(const BaseVertex& vertex) {
    return {static_cast<float>(vertex.k) * textureStepS,
            static_cast<float>(vertex.m) * textureStepT};
}

Vec3 baseNormal(const BaseVertex& vertex, const Vec3& position) {
    if (vertex.ico == 0) {
        return {0.0f, 0.0f, 1.0f};
    }
    if (vertex.ico == 11) {
        return {0.0f, 0.0f, -1.0f};
    }
    return unitVector(position);
}

// Requests to addSharedVertex in a build at level n: every grid point of every face but its three
// corners. Each adds at most one vertex and one map entry.
std::size_t smoothRequestCount(int n) {
    if (n < 2) {
        return 0;
    }
    const std::size_t gridPoints = static_cast<std::size_t>(n + 1) * (n + 2) / 2;
    return 20 * (gridPoints - 3);
}

// Indices of a smooth build at level n: 20 n^2 triangles of three.
std::size_t smoothIndexCount(int n) {
    const std::size_t level = n > 1 ? static_cast<std::size_t>(n) : 1;
    return 60 * level * level;
}

// The point i of n along an edge of a base face, as the face's grid computes it: every grid
// point on an edge lies i / n of the way from the edge's first corner (the face's apex, for the
// rows' ends; its second corner, for the last row) to its second, and is interpolated straight
// from their texture coordinates (see SmoothRow::compute).
Vec2 edgeTexCoord(std::uint32_t from, std::uint32_t to, int i, int n) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    return interpolate(baseTexCoord(baseVertices[from]), baseTexCoord(baseVertices[to]), f);
}

// The points of a build at level n that both faces beside an edge ask for and that become one
// vertex: the same texture coordinates from both sides, and not on a seam. Every other request
// of the build makes a vertex of its own: the points inside a face and on the edges no other
// face shares in the texture are asked for once, and all of them lie apart by far more than
// their rounding. Faces share an edge in the texture exactly when they share its two corners'
// vertex numbers, since the base vertices' texture coordinates are all different.
std::uint64_t weldedEdgePoints(int n) {
    std::uint64_t welded = 0;
    // The edges as a face's grid walks them, by corner: apex to second, apex to third, second
    // to third.
    constexpr int gridEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (std::size_t f = 0; f < 20; ++f) {
        for (std::size_t g = f + 1; g < 20; ++g) {
            for (const auto& a : gridEdges) {
                for (const auto& b : gridEdges) {
                    const std::uint32_t from = baseTriangles[f][a[0]];
                    const std::uint32_t to = baseTriangles[f][a[1]];
                    const std::uint32_t otherFrom = baseTriangles[g][b[0]];
                    const std::uint32_t otherTo = baseTriangles[g][b[1]];
                    const bool same = from == otherFrom && to == otherTo;
                    if (!same && !(from == otherTo && to == otherFrom)) {
                        continue;
                    }
                    for (int i = 1; i < n; ++i) {
                        const Vec2 p = edgeTexCoord(from, to, i, n);
                        const Vec2 q = edgeTexCoord(otherFrom, otherTo, same ? i : n - i, n);
                        welded += p.x == q.x && p.y == q.y && !seams::onAnySeam(p.x, p.y);
                    }
                }
            }
        }
    }
    return welded;
}

} // namespace

void Icosphere::buildSmooth() {
    const std::array<Vec3, 12> ico = icosahedronPositions(radius_);
    clearGeometry();
    const std::size_t requests = smoothRequestCount(subdivision_);
    // The map before the arrays: it releases its previous table as it goes.
    sharedVertexMap_.reset(8 + requests);
    reserveGeometry(22 + requests, smoothIndexCount(subdivision_));

    VertexWriter out(22, positions_, normals_, texCoords_, interleaved_);
    for (std::uint32_t v = 0; v < 22; ++v) {
        const BaseVertex& vertex = baseVertices[v];
        const Vec3& position = ico[vertex.ico];
        const Vec2 texCoord = baseTexCoord(vertex);
        out.put({position, baseNormal(vertex, position), texCoord});
        if (vertex.shared) {
            sharedVertexMap_.findOrInsert(TexKey{texCoord.x, texCoord.y}, v, texCoords_);
        }
    }
    for (const auto& triangle : baseTriangles) {
        appendTriangle(triangle[0], triangle[1], triangle[2]);
    }

    subdivideSmooth();
}

// The vertex for a texture coordinate, or `next` when the caller must append a new vertex as
// number `next`: always on a seam, else when the map has none (and then the map records it, and
// the caller stores the vertex before it claims the next one: the map reads keys back).
std::uint32_t Icosphere::claimVertex(const Vec2& texCoord, std::uint32_t next) {
    if (seams::onAnySeam(texCoord.x, texCoord.y)) {
        return next;
    }
    return sharedVertexMap_.findOrInsert(TexKey{texCoord.x, texCoord.y}, next, texCoords_);
}

std::uint32_t Icosphere::addSharedVertex(const Vec3& position, const Vec3& normal,
                                         const Vec2& texCoord) {
    const std::uint32_t next = texCoordCount();
    const std::uint32_t vertex = claimVertex(texCoord, next);
    if (vertex == next) {
        appendVertex(position, normal, texCoord);
    }
    return vertex;
}

namespace {

// A base face as the grid sees it: corner vertex numbers, positions and texture coordinates, the
// apex first.
struct SmoothFace {
    std::uint32_t i1, i2, i3;
    Vec3 p1, p2, p3;
    Vec2 q1, q2, q3;
};

// Where the output of the row being started goes, fetched point by point while the row is
// computed: at most one new vertex per point (12 + 12 + 8 + 32 bytes in the four vertex arrays)
// and about two triangles (24 bytes of indices).
// prefetch: smooth build 10 % shorter at level 200, 12 % at 400 (floor ratio 2.69 / 2.98, 4 runs)
struct SmoothRowPrefetch {
    const char* positions;
    const char* normals;
    const char* texCoords;
    const char* interleaved;
    const char* indices;

    void point(std::size_t k) const {
        prefetchForWrite(positions + 12 * k);
        prefetchForWrite(normals + 12 * k);
        prefetchForWrite(texCoords + 8 * k);
        prefetchForWrite(interleaved + 32 * k);
        prefetchForWrite(indices + 24 * k);
    }
};

// The longest row of a face's grid, its last, has n + 1 points.
std::size_t rowLength(int n) {
    return static_cast<std::size_t>(n) + 1;
}

// The points of one row of a face's grid, computed before any of them is welded. Their
// arithmetic does not depend on the welding, and a whole row at once lets the square roots and
// divisions of neighbouring points overlap instead of waiting on each other.
// row-batching: smooth build 18 % shorter at level 200, 24 % at 400 (floor ratio 2.63 / 3.19)
struct SmoothRow {
    std::vector<VertexRecord> points;

    explicit SmoothRow(int n) : points(rowLength(n)) {}

    void compute(const SmoothFace& face, int j, int n, float radius,
                 const SmoothRowPrefetch& prefetch);
};

// Row j holds j + 1 points from the edge P1-P2 to the edge P1-P3; the last row runs between the
// face's own corners, which are not recomputed (and get no normal here: they already exist).
// buildSizes replays the texture coordinates of the points on the face's edges (edgeTexCoord):
// the two must stay in step.
void SmoothRow::compute(const SmoothFace& face, int j, int n, float radius,
                        const SmoothRowPrefetch& prefetch) {
    Vec3 left = face.p2;
    Vec3 right = face.p3;
    Vec2 leftTex = face.q2;
    Vec2 rightTex = face.q3;
    if (j < n) {
        const float f = static_cast<float>(j) / static_cast<float>(n);
        left = projectToRadius(interpolate(face.p1, face.p2, f), radius);
        right = projectToRadius(interpolate(face.p1, face.p3, f), radius);
        leftTex = interpolate(face.q1, face.q2, f);
        rightTex = interpolate(face.q1, face.q3, f);
        points[0].normal = unitVector(left);
        points[j].normal = unitVector(right);
    }
    points[0].position = left;
    points[0].texCoord = leftTex;
    points[j].position = right;
    points[j].texCoord = rightTex;
    for (int k = 1; k < j; ++k) {
        const float g = static_cast<float>(k) / static_cast<float>(j);
        const Vec3 point = projectToRadius(interpolate(left, right, g), radius);
        points[k] = {point, unitVector(point), interpolate(leftTex, rightTex, g)};
        prefetch.point(static_cast<std::size_t>(k));
    }
}

} // namespace

// What subdivideSmooth keeps from row to row: the row's points and the vertex numbers of the
// previous and the current row, swapped after each row.
struct Icosphere::SmoothScratch {
    SmoothRow row;
    std::vector<std::uint32_t> prev;
    std::vector<std::uint32_t> cur;

    explicit SmoothScratch(int n) : row(n) {
        prev.reserve(rowLength(n));
        cur.reserve(rowLength(n));
    }

    static std::uint64_t bytes(int n) {
        return (sizeof(VertexRecord) + 2 * sizeof(std::uint32_t)) * rowLength(n);
    }
};

// The build reserves room for a vertex per request and a map entry per request, besides the
// base vertices; above level 1 it holds one row of points and two of vertex numbers as well.
BuildSizes Icosphere::smoothSizes(int n) {
    const std::size_t requests = smoothRequestCount(n);
    BuildSizes sizes;
    sizes.vertices = 22 + requests - weldedEdgePoints(n);
    sizes.indices = smoothIndexCount(n);
    sizes.triangles = sizes.indices / 3;
    sizes.peakBytes = reservedBytes(22 + requests, sizes.indices) +
                      SharedVertexMap::tableBytes(8 + requests) +
                      (n > 1 ? SmoothScratch::bytes(n) : 0);
    return sizes;
}

void Icosphere::subdivideSmooth() {
    const int n = subdivision_;
    if (n < 2) {
        return;
    }

    // The base vertices stay in place and never change, so the faces read their corners there;
    // the base triangles are the constant table. New vertices are appended after vertex 21.
    indices_.clear();
    const auto position = [this](std::uint32_t i) {
        return Vec3{positions_[3 * i], positions_[3 * i + 1], positions_[3 * i + 2]};
    };
    const auto texCoord = [this](std::uint32_t i) {
        return Vec2{texCoords_[2 * i], texCoords_[2 * i + 1]};
    };

    SmoothScratch scratch(n);
    for (const auto& triangle : baseTriangles) {
        const SmoothFace face{triangle[0],           triangle[1],           triangle[2],
                              position(triangle[0]), position(triangle[1]), position(triangle[2]),
                              texCoord(triangle[0]), texCoord(triangle[1]), texCoord(triangle[2])};
        scratch.prev.assign(1, face.i1);
        for (int j = 1; j <= n; ++j) {
            const SmoothRowPrefetch prefetch{endOf(positions_), endOf(normals_), endOf(texCoords_),
                                             endOf(interleaved_), endOf(indices_)};
            scratch.row.compute(face, j, n, radius_, prefetch);
            weldSmoothRow(scratch, j, face.i2, face.i3);
            appendSmoothRow(scratch.prev, scratch.cur);
            scratch.prev.swap(scratch.cur);
        }
    }
}

// Welds row j the way addSharedVertex welds one point at a time, in the same order: left end,
// right end, then the interior from left to right; the last row ends on the face's own corners.
// The row adds at most j + 1 vertices: the arrays grow by that much at once, take each new vertex
// as soon as it is claimed (a later point of the row may probe its cell, and the map reads its
// texture coordinate back), and are cut back to what the row used.
void Icosphere::weldSmoothRow(SmoothScratch& scratch, int j, std::uint32_t leftCorner,
                              std::uint32_t rightCorner) {
    scratch.cur.resize(static_cast<std::size_t>(j) + 1);
    // Plain pointers in the loop: the vectors' own fields would be reloaded after every store.
    const VertexRecord* points = scratch.row.points.data();
    std::uint32_t* cur = scratch.cur.data();
    std::uint32_t next = vertexCount();
    VertexWriter out(static_cast<std::size_t>(j) + 1, positions_, normals_, texCoords_,
                     interleaved_);
    const auto weld = [&](int k) {
        cur[k] = claimVertex(points[k].texCoord, next);
        if (cur[k] == next) {
            out.put(points[k]);
            ++next;
        }
    };
    if (j < subdivision_) {
        weld(0);
        weld(j);
    } else {
        cur[0] = leftCorner;
        cur[j] = rightCorner;
    }
    for (int k = 1; k < j; ++k) {
        weld(k);
    }
    truncateVertices(next);
}

void Icosphere::truncateVertices(std::size_t count) {
    positions_.resize(3 * count);
    normals_.resize(3 * count);
    texCoords_.resize(2 * count);
    interleaved_.resize(8 * count);
}

// The triangles between two rows of j and j + 1 vertices: j pointing away from the apex and,
// between them, j - 1 pointing at it, each listed from its corner in the lower row.
void Icosphere::appendSmoothRow(const std::vector<std::uint32_t>& prev,
                                const std::vector<std::uint32_t>& cur) {
    const std::size_t j = prev.size();
    std::uint32_t* out = growBy(indices_, 3 * (2 * j - 1));
    for (std::size_t k = 0; k < j; ++k) {
        *out++ = prev[k];
        *out++ = cur[k];
        *out++ = cur[k + 1];
        if (k + 1 < j) {
            *out++ = cur[k + 1];
            *out++ = prev[k + 1];
            *out++ = prev[k];
        }
    }
}

} // namespace icosphere
