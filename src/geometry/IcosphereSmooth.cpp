// Smooth-shaded construction: vertices are shared by texture coordinate, except on the seams of
// the texture layout, and every normal points away from the centre.
//
// Points are shared only along the edges that two base faces share in the texture: every other
// point of the build is made once, and all of them lie apart by far more than their rounding. So
// the welding is decided per edge, once per level, by the layout's edge tables (BuildInto.h),
// and the rows only follow them.
#include "Icosphere.h"
#include "RowWriters.h"
#include "SeamTest.h"
#include "VertexWriter.h"

#include <cstddef>
#include <vector>

namespace icosphere {

namespace {

struct BaseVertex {
    int ico;  // icosahedron vertex
    int k, m; // texture coordinate (k*S, m*T)
    bool shared;
};

// Poles and the strip's left/right edge corners repeat; only the inner corners are welded.
constexpr BaseVertex baseVertices[smoothBaseVertexCount] = {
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

// The edges as a face's grid walks them, by corner: apex to second (the rows' left ends), apex
// to third (the right ends), second to third (the last row).
constexpr int gridEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};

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

// Requests to addSharedVertex in a build at level n, as the map was sized for when the build
// itself welded through it: every grid point of every face but its three corners.
std::size_t smoothRequestCount(int n) {
    if (n < 2) {
        return 0;
    }
    const std::size_t gridPoints = static_cast<std::size_t>(n + 1) * (n + 2) / 2;
    return 20 * (gridPoints - 3);
}

// The point i of n along an edge of a base face, as the face's rows compute it: every grid point
// on an edge lies i / n of the way from the edge's first corner to its second, and is
// interpolated straight from their texture coordinates (see SmoothRow::compute, which must stay
// in step).
Vec2 edgeTexCoord(std::uint32_t from, std::uint32_t to, int i, int n) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    return interpolate(baseTexCoord(baseVertices[from]), baseTexCoord(baseVertices[to]), f);
}

// The edge of an earlier face that a face's edge lies on in the texture, if any. Faces share an
// edge in the texture exactly when they share its two corners' vertex numbers, since the base
// vertices' texture coordinates are all different.
struct Partner {
    int face = -1; // none
    int edge = 0;
    bool reversed = false;
};

Partner partnerOf(int face, int edge) {
    const std::uint32_t from = baseTriangles[face][gridEdges[edge][0]];
    const std::uint32_t to = baseTriangles[face][gridEdges[edge][1]];
    for (int g = 0; g < face; ++g) {
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t otherFrom = baseTriangles[g][gridEdges[e][0]];
            const std::uint32_t otherTo = baseTriangles[g][gridEdges[e][1]];
            if (from == otherFrom && to == otherTo) {
                return {g, e, false};
            }
            if (from == otherTo && to == otherFrom) {
                return {g, e, true};
            }
        }
    }
    return {};
}

} // namespace

// Numbers the points the way the build once welded them through the map, face by face and row
// by row: left end, right end, then the interior from left to right; the last row runs between
// the face's own corners. A point on an edge an earlier face shares takes that face's vertex
// where both compute the same texture coordinate off the seams; every other point is new.
void BuildLayout::layOutSmooth() {
    const int n = n_;
    const std::size_t points = static_cast<std::size_t>(n) + 1;
    edges_.assign(60 * points, 0);
    rowVertices_.assign(20 * static_cast<std::size_t>(n) + 1, 0);
    std::uint32_t next = smoothBaseVertexCount;
    for (int face = 0; face < 20; ++face) {
        const std::uint32_t* corners = baseTriangles[face];
        std::uint32_t* edges[3];
        Partner partners[3];
        for (int e = 0; e < 3; ++e) {
            edges[e] = edges_.data() + (3 * static_cast<std::size_t>(face) + e) * points;
            edges[e][0] = corners[gridEdges[e][0]];
            edges[e][n] = corners[gridEdges[e][1]];
            partners[e] = partnerOf(face, e);
        }
        const auto claim = [&](int e, int i) {
            const Partner& partner = partners[e];
            if (partner.face >= 0) {
                const int other = partner.reversed ? n - i : i;
                const std::uint32_t* otherCorners = baseTriangles[partner.face];
                const Vec2 p =
                    edgeTexCoord(corners[gridEdges[e][0]], corners[gridEdges[e][1]], i, n);
                const Vec2 q = edgeTexCoord(otherCorners[gridEdges[partner.edge][0]],
                                            otherCorners[gridEdges[partner.edge][1]], other, n);
                if (p.x == q.x && p.y == q.y && !seams::onAnySeam(p.x, p.y)) {
                    edges[e][i] =
                        edgeVertices(static_cast<std::uint32_t>(partner.face), partner.edge)[other];
                    return;
                }
            }
            edges[e][i] = next++;
        };
        for (int j = 1; j < n; ++j) {
            rowVertices_[static_cast<std::size_t>(face) * n + (j - 1)] = next;
            claim(0, j);
            claim(1, j);
            next += static_cast<std::uint32_t>(j - 1);
        }
        rowVertices_[static_cast<std::size_t>(face) * n + (n - 1)] = next;
        for (int k = 1; k < n; ++k) {
            claim(2, k);
        }
    }
    rowVertices_[0] = 0; // row 0 writes the base vertices first
    rowVertices_[20 * static_cast<std::size_t>(n)] = next;
}

namespace {

// A base face as the grid sees it: corner vertex numbers, positions and texture coordinates, the
// apex first.
struct SmoothFace {
    std::uint32_t i1, i2, i3;
    Vec3 p1, p2, p3;
    Vec2 q1, q2, q3;
};

// The longest row of a face's grid, its last, has n + 1 points.
std::size_t rowLength(int n) {
    return static_cast<std::size_t>(n) + 1;
}

// The points of one row of a face's grid, computed before any of them is written. Their
// arithmetic does not depend on the welding, and a whole row at once lets the square roots and
// divisions of neighbouring points overlap instead of waiting on each other.
// row-batching: smooth build 18 % shorter at level 200, 24 % at 400 (floor ratio 2.63 / 3.19)
// prefetch: smooth build 10 % shorter at level 200, 12 % at 400 (floor ratio 2.69 / 2.98, 4 runs)
// always_inline: 6-9 % longer at level 200 when called (3 runs of 200 builds)
ICOSPHERE_ALWAYS_INLINE void computeSmoothRow(const SmoothFace& face, int j, int n, float radius,
                                              VertexRecord* points, const VertexWriter& out,
                                              const std::uint32_t* indices) {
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
        const auto ahead = static_cast<std::size_t>(k);
        out.prefetch(ahead);
        prefetchIndices(indices, 6 * ahead);
    }
}

// The vertex numbers of grid row j of a face, j + 1 of them, from the layout alone: the ends
// (and the whole last row) from the edge tables, the interior numbered on from the row's first
// new vertex after the ends the row makes itself.
void rowNumbers(const BuildLayout& layout, std::uint32_t face, int j, std::uint32_t* numbers) {
    const int n = layout.level();
    if (j == 0) {
        numbers[0] = layout.edgeVertices(face, 0)[0];
        return;
    }
    if (j == n) {
        const std::uint32_t* last = layout.edgeVertices(face, 2);
        for (int k = 0; k <= n; ++k) {
            numbers[k] = last[k];
        }
        return;
    }
    const std::uint32_t first =
        layout.firstNewVertex(face * layout.rowsPerFace() + static_cast<std::uint32_t>(j - 1));
    const std::uint32_t left = layout.edgeVertices(face, 0)[j];
    const std::uint32_t right = layout.edgeVertices(face, 1)[j];
    const std::uint32_t interior = first + (left >= first) + (right >= first);
    numbers[0] = left;
    for (int k = 1; k < j; ++k) {
        numbers[k] = interior + static_cast<std::uint32_t>(k - 1);
    }
    numbers[j] = right;
}

// The triangles between grid rows of j and j + 1 vertices: j pointing away from the apex and,
// between them, j - 1 pointing at it, each listed from its corner in the lower row.
std::uint32_t* writeRowTriangles(const std::uint32_t* prev, const std::uint32_t* cur, std::size_t j,
                                 std::uint32_t* out) {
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
    return out;
}

struct SmoothScratch {
    std::vector<VertexRecord> points;
    std::vector<std::uint32_t> prev;
    std::vector<std::uint32_t> cur;

    explicit SmoothScratch(int n) : points(rowLength(n)), prev(rowLength(n)), cur(rowLength(n)) {}
};

} // namespace

std::uint64_t smoothScratchBytes(int n) {
    return (sizeof(VertexRecord) + 2 * sizeof(std::uint32_t)) * rowLength(n);
}

void buildSmoothRows(const BuildLayout& layout, float radius, std::uint32_t firstRow,
                     std::uint32_t endRow, const MeshBuffers& out) {
    const std::array<Vec3, 12> ico = icosahedronPositions(radius);
    VertexWriter vertices(out);
    std::uint32_t* indices = out.indices;
    if (firstRow == 0) {
        for (const BaseVertex& vertex : baseVertices) {
            const Vec3& position = ico[vertex.ico];
            vertices.put({position, baseNormal(vertex, position), baseTexCoord(vertex)});
        }
    }
    const int n = layout.level();
    if (n < 2) {
        for (std::uint32_t face = firstRow; face < endRow; ++face) {
            for (const std::uint32_t corner : baseTriangles[face]) {
                if (indices != nullptr) {
                    *indices++ = corner;
                }
            }
        }
        return;
    }
    SmoothScratch scratch(n);
    for (std::uint32_t row = firstRow; row < endRow; ++row) {
        const std::uint32_t f = row / layout.rowsPerFace();
        const int j = static_cast<int>(row % layout.rowsPerFace()) + 1;
        const std::uint32_t* corners = baseTriangles[f];
        const BaseVertex& v1 = baseVertices[corners[0]];
        const BaseVertex& v2 = baseVertices[corners[1]];
        const BaseVertex& v3 = baseVertices[corners[2]];
        const SmoothFace face{corners[0],       corners[1],       corners[2],
                              ico[v1.ico],      ico[v2.ico],      ico[v3.ico],
                              baseTexCoord(v1), baseTexCoord(v2), baseTexCoord(v3)};
        VertexRecord* points = scratch.points.data();
        computeSmoothRow(face, j, n, radius, points, vertices, indices);

        // The row's own points in the build's order: the ends it makes, then the interior.
        std::uint32_t next = layout.firstNewVertex(row);
        if (j < n) {
            if (layout.edgeVertices(f, 0)[j] == next) {
                vertices.put(points[0]);
                ++next;
            }
            if (layout.edgeVertices(f, 1)[j] == next) {
                vertices.put(points[j]);
                ++next;
            }
            for (int k = 1; k < j; ++k) {
                vertices.put(points[k]);
            }
        } else {
            const std::uint32_t* last = layout.edgeVertices(f, 2);
            for (int k = 1; k < n; ++k) {
                if (last[k] == next) {
                    vertices.put(points[k]);
                    ++next;
                }
            }
        }
        if (indices != nullptr) {
            rowNumbers(layout, f, j - 1, scratch.prev.data());
            rowNumbers(layout, f, j, scratch.cur.data());
            indices = writeRowTriangles(scratch.prev.data(), scratch.cur.data(),
                                        static_cast<std::size_t>(j), indices);
        }
    }
}

void Icosphere::buildSmooth() {
    build(BuildLayout(subdivision_, true));
}

// The map of a smooth build, filled when first asked for: the base vertices marked shared, then
// every vertex the build made off the seams, all with keys of their own (vertices appended since
// the build, before the map was filled, can only be seam points, which it never holds).
void Icosphere::fillSharedVertexMap() const {
    sharedVertexMapFilled_ = true;
    if (!smooth_) {
        return;
    }
    sharedVertexMap_.reset(8 + smoothRequestCount(subdivision_));
    const std::uint32_t count = texCoordCount();
    for (std::uint32_t v = 0; v < count; ++v) {
        const float s = texCoords_[2 * std::size_t{v}];
        const float t = texCoords_[2 * std::size_t{v} + 1];
        const bool welded =
            v < smoothBaseVertexCount ? baseVertices[v].shared : !seams::onAnySeam(s, t);
        if (welded) {
            sharedVertexMap_.findOrInsert(TexKey{s, t}, v, texCoords_);
        }
    }
}

std::uint32_t Icosphere::addSharedVertex(const Vec3& position, const Vec3& normal,
                                         const Vec2& texCoord) {
    const std::uint32_t next = texCoordCount();
    std::uint32_t vertex = next;
    if (!seams::onAnySeam(texCoord.x, texCoord.y)) {
        if (!sharedVertexMapFilled_) {
            fillSharedVertexMap();
        }
        vertex = sharedVertexMap_.findOrInsert(TexKey{texCoord.x, texCoord.y}, next, texCoords_);
    }
    if (vertex == next) {
        appendVertex(position, normal, texCoord);
    }
    return vertex;
}

} // namespace icosphere
