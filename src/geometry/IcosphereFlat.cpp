// Flat-shaded construction: every triangle owns its three vertices, all with its face normal.
//
// The 20 base faces are computed as values and subdivided straight from there (at level 1 and
// below they are the output), one row of triangles at a time from the grid rows on its two sides.
#include "Icosphere.h"
#include "RowWriters.h"
#include "VertexWriter.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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

// A grid row by columns, so that the loops over its points vectorise: the positions and texture
// coordinates of up to n + 1 points, from the edge P1-P2 to the edge P1-P3.
struct GridRow {
    float* x;
    float* y;
    float* z;
    float* s;
    float* t;
    // The same points as records, which the writing loop copies whole.
    VertexRecord* points;

    Vec3 position(int k) const { return {x[k], y[k], z[k]}; }
};

void setPoint(const GridRow& row, int k, const Vec3& position, const Vec2& texCoord) {
    row.x[k] = position.x;
    row.y[k] = position.y;
    row.z[k] = position.z;
    row.s[k] = texCoord.x;
    row.t[k] = texCoord.y;
}

// Points 1 to j - 1 of a grid row of j + 1 points from `left` to `right`, into its columns.
// __restrict for clang (WebAssembly) as for GCC: without it clang would rather not vectorise
// than test the five columns against each other. wasm flat build 13.1 -> 12.3 ms at level 200
void projectBetween(const Vec3& left, const Vec3& right, const Vec2& leftTex, const Vec2& rightTex,
                    int j, float radius, float* __restrict x, float* __restrict y,
                    float* __restrict z, float* __restrict s, float* __restrict t) {
    for (int k = 1; k < j; ++k) {
        const float g = static_cast<float>(k) / static_cast<float>(j);
        const Vec3 p = projectToRadius(interpolate(left, right, g), radius);
        const Vec2 q = interpolate(leftTex, rightTex, g);
        x[k] = p.x;
        y[k] = p.y;
        z[k] = p.z;
        s[k] = q.x;
        t[k] = q.y;
    }
}

#if defined(__wasm_simd128__)
// Lane i of x, y, z and w as out[i] = (x i, y i, z i, w i).
void transposeFour(v128_t x, v128_t y, v128_t z, v128_t w, v128_t* out) {
    const v128_t xy01 = wasm_i32x4_shuffle(x, y, 0, 4, 1, 5);
    const v128_t zw01 = wasm_i32x4_shuffle(z, w, 0, 4, 1, 5);
    const v128_t xy23 = wasm_i32x4_shuffle(x, y, 2, 6, 3, 7);
    const v128_t zw23 = wasm_i32x4_shuffle(z, w, 2, 6, 3, 7);
    out[0] = wasm_i32x4_shuffle(xy01, zw01, 0, 1, 4, 5);
    out[1] = wasm_i32x4_shuffle(xy01, zw01, 2, 3, 6, 7);
    out[2] = wasm_i32x4_shuffle(xy23, zw23, 0, 1, 4, 5);
    out[3] = wasm_i32x4_shuffle(xy23, zw23, 2, 3, 6, 7);
}

// Points k to k + 3 of a row from its columns to its records, by shuffles: clang copies them a
// float at a time. wasm flat build 10.8 -> 9.9 ms at level 200 (2 x 9 alternating rounds)
void putFourRecords(const GridRow& row, int k) {
    const v128_t zero = wasm_f32x4_splat(0.0f);
    v128_t front[4];
    v128_t back[4];
    transposeFour(wasm_v128_load(row.x + k), wasm_v128_load(row.y + k), wasm_v128_load(row.z + k),
                  zero, front);
    transposeFour(zero, zero, wasm_v128_load(row.s + k), wasm_v128_load(row.t + k), back);
    for (int i = 0; i < 4; ++i) {
        auto* record = reinterpret_cast<unsigned char*>(row.points + k + i);
        wasm_v128_store(record, front[i]);
        wasm_v128_store(record + 16, back[i]);
    }
}
#endif

// The points of grid row j of a face, j + 1 of them, in columns (one vectorised loop for the
// points between the ends) and then as records.
void computeGridRow(const FlatFace& face, int j, int n, float radius, const GridRow& row) {
    if (j == 0) {
        setPoint(row, 0, face.p1, face.q1);
        row.points[0] = {face.p1, {}, face.q1};
        return;
    }
    const float f = static_cast<float>(j) / static_cast<float>(n);
    const Vec3 left = projectToRadius(interpolate(face.p1, face.p2, f), radius);
    const Vec3 right = projectToRadius(interpolate(face.p1, face.p3, f), radius);
    const Vec2 leftTex = interpolate(face.q1, face.q2, f);
    const Vec2 rightTex = interpolate(face.q1, face.q3, f);
    projectBetween(left, right, leftTex, rightTex, j, radius, row.x, row.y, row.z, row.s, row.t);
    setPoint(row, 0, left, leftTex);
    setPoint(row, j, right, rightTex);
    int k = 0;
#if defined(__wasm_simd128__)
    for (; k + 4 <= j + 1; k += 4) {
        putFourRecords(row, k);
    }
#endif
    for (; k <= j; ++k) {
        row.points[k] = {row.position(k), {}, {row.s[k], row.t[k]}};
    }
}

// The pairs of triangles whose normals are computed together before they are written: few
// enough that their arithmetic runs while the stores of the chunk before drain.
// chunks of 16 pairs: flat build 15 % shorter at level 200 than whole rows, 6 % than 8 or 32
constexpr int chunkPairs = 16;

// How far ahead of the vertex being written its lines are asked for: about 12 KiB of output in
// all arrays, ahead of the arithmetic of the next chunk.
// prefetch: flat build 14 % shorter at level 200 than none (3 paired runs)
// 192 vertices ahead: flat build 6 % shorter at level 200 than 96, 12 % than 384
constexpr std::size_t prefetchDistance = 192;

#if defined(__wasm_simd128__)
// Four pairs' normals from columns of x, y and z (away normals in the first three, toward ones in
// the last three) to the padded pairs crossNormalPairs gives.
void padFourPairs(const float (*columns)[chunkPairs], int i, float* pair) {
    for (int side = 0; side < 2; ++side) {
        v128_t normal[4];
        transposeFour(wasm_v128_load(columns[3 * side] + i),
                      wasm_v128_load(columns[3 * side + 1] + i),
                      wasm_v128_load(columns[3 * side + 2] + i), wasm_f32x4_splat(0.0f), normal);
        for (int p = 0; p < 4; ++p) {
            wasm_v128_store(pair + 8 * p + 4 * side, normal[p]);
        }
    }
}
#endif

// faceNormal's single-precision path for the pairs of triangles (a k, b k, b k + 1) and (a k,
// b k + 1, a k + 1), k < count <= chunkPairs, each lane whatever its range, into `normals` as 8
// floats a pair (each normal padded to 16 bytes, for VertexWriter::putOverlapping), with the
// lengths of the cross products; nonzero when some length may be out of crossInRange's range.
// GCC honours __restrict on parameters only, and without it would rather not vectorise than
// check the arrays against each other.
int crossNormalPairs(const float* __restrict ax, const float* __restrict ay,
                     const float* __restrict az, const float* __restrict bx,
                     const float* __restrict by, const float* __restrict bz, int count,
                     float* __restrict normals, float* __restrict awayLengths,
                     float* __restrict towardLengths) {
#if defined(__wasm_simd128__)
    // clang would store the padded pairs a lane at a time: columns, then shuffles.
    // wasm flat build 11.5 -> 11.0 ms at level 200 (9 alternating rounds)
    float columns[6][chunkPairs];
#endif
    int outOfRange = 0;
    for (int i = 0; i < count; ++i) {
        const Vec3 a{ax[i], ay[i], az[i]};
        const Vec3 a1{ax[i + 1], ay[i + 1], az[i + 1]};
        const Vec3 b{bx[i], by[i], bz[i]};
        const Vec3 b1{bx[i + 1], by[i + 1], bz[i + 1]};
        const Vec3 w = edgeCross(a, b, b1);
        const float len = crossLength(w);
        const Vec3 away = unitCross(w, len);
        const Vec3 w1 = edgeCross(a, b1, a1);
        const float len1 = crossLength(w1);
        const Vec3 toward = unitCross(w1, len1);
#if defined(__wasm_simd128__)
        columns[0][i] = away.x;
        columns[1][i] = away.y;
        columns[2][i] = away.z;
        columns[3][i] = toward.x;
        columns[4][i] = toward.y;
        columns[5][i] = toward.z;
#else
        float* pair = normals + 8 * i;
        pair[0] = away.x;
        pair[1] = away.y;
        pair[2] = away.z;
        pair[3] = 0.0f;
        pair[4] = toward.x;
        pair[5] = toward.y;
        pair[6] = toward.z;
        pair[7] = 0.0f;
#endif
        awayLengths[i] = len;
        towardLengths[i] = len1;
#if defined(__wasm_simd128__)
        outOfRange += static_cast<int>(!crossInRange(len)) + static_cast<int>(!crossInRange(len1));
#endif
    }
#if defined(__wasm_simd128__)
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        padFourPairs(columns, i, normals + 8 * i);
    }
    for (; i < count; ++i) {
        float* pair = normals + 8 * i;
        for (int c = 0; c < 3; ++c) {
            pair[c] = columns[c][i];
            pair[4 + c] = columns[3 + c][i];
        }
        pair[3] = 0.0f;
        pair[7] = 0.0f;
    }
#else
    // Natively the count would cost more than the checks it saves: flat build 8 % longer at
    // levels 50 to 200 (11 alternating rounds); every pair is checked.
    outOfRange = count;
#endif
    return outOfRange;
}

void putPadded(float* to, const Vec3& normal) {
    to[0] = normal.x;
    to[1] = normal.y;
    to[2] = normal.z;
    to[3] = 0.0f;
}

// The normals of triangles 2 k0 to 2 k1 - 1 of row j (but 2 j - 1, which the row lacks), with
// faceNormal's arithmetic: the vectorised path above for all pairs, then faceNormalAtAnyScale
// for those outside its range, which on a sphere of ordinary radius are none.
void computeNormals(const GridRow& above, const GridRow& below, int k0, int k1, int j,
                    float* normals, float* lengths) {
    const int pairs = std::min(k1, j - 1) - k0;
    float* awayLengths = lengths;
    float* towardLengths = lengths + pairs;
    // wasm flat build 11.4 -> 10.6 ms at level 200 without the loop over in-range lengths below
    const int outOfRange =
        crossNormalPairs(above.x + k0, above.y + k0, above.z + k0, below.x + k0, below.y + k0,
                         below.z + k0, pairs, normals, awayLengths, towardLengths);
    for (int i = 0; outOfRange != 0 && i < pairs; ++i) {
        const int k = k0 + i;
        if (!crossInRange(awayLengths[i])) {
            putPadded(normals + 8 * i, faceNormalAtAnyScale(above.position(k), below.position(k),
                                                            below.position(k + 1)));
        }
        if (!crossInRange(towardLengths[i])) {
            putPadded(normals + 8 * i + 4,
                      faceNormalAtAnyScale(above.position(k), below.position(k + 1),
                                           above.position(k + 1)));
        }
    }
    if (k1 == j) {
        putPadded(normals + 8 * pairs,
                  faceNormal(above.position(j - 1), below.position(j - 1), below.position(j)));
    }
}

// The scratch of a range: the two grid rows on either side of the row being written, by
// columns and as records, and the normals of a chunk of its triangles, padded, with the lengths
// of their cross products.
struct FlatScratch {
    std::vector<float> columns;
    std::vector<VertexRecord> points;
    GridRow above;
    GridRow below;
    float* normals;
    float* lengths;

    // The longest grid row has n + 1 points; a chunk holds up to 2 chunkPairs triangles.
    explicit FlatScratch(int n) : columns(columnFloats(n)), points(2 * pointCount(n)) {
        const std::size_t count = pointCount(n);
        float* next = columns.data();
        auto take = [&next](std::size_t floats) {
            float* column = next;
            next += floats;
            return column;
        };
        above = {take(count), take(count), take(count), take(count), take(count), points.data()};
        below = {take(count), take(count), take(count),
                 take(count), take(count), points.data() + count};
        normals = take(4 * chunkTriangles);
        lengths = take(chunkTriangles);
    }
    static constexpr std::size_t chunkTriangles = 2 * std::size_t{chunkPairs};
    static std::size_t pointCount(int n) { return static_cast<std::size_t>(n) + 1; }
    static std::size_t columnFloats(int n) { return 2 * 5 * pointCount(n) + 5 * chunkTriangles; }
    static std::size_t bytes(int n) {
        return sizeof(float) * columnFloats(n) + sizeof(VertexRecord) * 2 * pointCount(n);
    }
};

// Writes a chunk of a row of triangles, the pairs [k0, k1): triangle 2 k, pointing away from the
// apex, is (above k, below k, below k + 1), and triangle 2 k + 1 between two of them (above k,
// below k + 1, above k + 1), all but the row's last (2 j - 2) in pairs; the 4 floats at
// normals + 4 i are triangle 2 k0 + i's normal. Asks for the lines `ahead` vertices on as it goes.
// The six vertices of pair k (normals 8 (k - k0) floats on), each through put(record, normal).
template <typename Put>
ICOSPHERE_ALWAYS_INLINE void writePair(Put put, const VertexRecord* above,
                                       const VertexRecord* below, const float* normals, int k,
                                       int k0) {
    const float* away = normals + 8 * (k - k0);
    const float* toward = away + 4;
    put(above[k], away);
    put(below[k], away);
    put(below[k + 1], away);
    put(above[k], toward);
    put(below[k + 1], toward);
    put(above[k + 1], toward);
}

void writeTriangles(VertexWriter& vertices, const VertexRecord* above, const VertexRecord* below,
                    const float* normals, int k0, int k1, int j, std::size_t ahead) {
    int pairs = std::min(k1, j - 1);
#if defined(__wasm_simd128__)
    // Without prefetches to place, the four arrays of the usual call in one loop with no tests.
    // wasm flat build 11.5 -> 11.2 ms at level 200, 0.42 -> 0.35 ms at 50 (9 rounds)
    if (vertices.writesAll()) {
        const auto putAll = [&](const VertexRecord& v, const float* n) {
            vertices.putOverlappingAll(v, n);
        };
        for (int k = k0; k < pairs; ++k) {
            writePair(putAll, above, below, normals, k, k0);
        }
        pairs = k0; // nothing left for the loop below
    }
#endif
    const auto put = [&](const VertexRecord& v, const float* n) { vertices.putOverlapping(v, n); };
    for (int k = k0; k < pairs; ++k) {
        vertices.prefetchVertices(ahead, 6);
        writePair(put, above, below, normals, k, k0);
    }
    if (k1 == j) {
        const float* last = normals + 8 * (j - 1 - k0);
        vertices.putOverlapping(above[j - 1], last);
        vertices.putOverlapping(below[j - 1], last);
        vertices.put(below[j], Vec3{last[0], last[1], last[2]});
    }
}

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
    return FlatScratch::bytes(n);
}

// Each row computes its grid row, then a chunk of its triangles at a time their normals and
// writes them, asking for the lines of the output a distance ahead as it goes.
// row-batching: flat build 35 % shorter at level 200, 31 % at 400 (floor ratio 1.23 / 1.90, 4 runs)
// columns, chunks and overlapping copies: flat build 18 % shorter at level 200 (3 paired runs)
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
        const int triangles = 2 * j - 1;
        // The grid row above is the one computed for the previous row, but for a range's first
        // row and a face's first.
        if (row == firstRow || j == 1) {
            computeGridRow(face, j - 1, n, radius, scratch.above);
        } else {
            std::swap(scratch.above, scratch.below);
        }
        computeGridRow(face, j, n, radius, scratch.below);
        const GridRow& above = scratch.above;
        const GridRow& below = scratch.below;
        // A chunk of pairs of triangles at a time, so that their arithmetic runs while the
        // stores of the chunk before drain.
        for (int k0 = 0; k0 < j; k0 += chunkPairs) {
            const int k1 = std::min(j, k0 + chunkPairs);
            computeNormals(above, below, k0, k1, j, scratch.normals, scratch.lengths);
            writeTriangles(vertices, above.points, below.points, scratch.normals, k0, k1, j,
                           prefetchDistance);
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
