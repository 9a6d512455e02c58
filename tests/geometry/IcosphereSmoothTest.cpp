/*
 * Checks the smooth sphere (third constructor argument true) against two literal tables, then
 * checks how addSharedVertex shares vertices. The tables give the 22 base vertices and 60 indices
 * expected at level 1 and below. Higher levels must keep vertices 0 to 21 as they are, so new ones
 * start at 22, a number the build order and sharing tests rely on. The sharing tests add vertices
 * straight to a level 1 sphere and watch the returned index, the vertex count and the shared
 * vertex map.
 */
#include "SphereAccess.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace icosphere {

namespace {

struct SmoothBaseVertex {
    int ico;  // icosahedron vertex
    int k, m; // texture coordinate (k, m)
    // True for the corners that the shared vertex map must hold after the base is built.
    bool welded;
};

// A row's place in the table is its vertex index. The 12 corners become 22 vertices because a
// corner needs a copy for each texture coordinate it takes: five for each pole, two each for
// corners 1 and 6 at the ends of the strip, and one for each of the other eight.
const SmoothBaseVertex smoothBase[22] = {
    {0, 1, 0, false},  {0, 3, 0, false},  {0, 5, 0, false},  {0, 7, 0, false},  {0, 9, 0, false},
    {11, 2, 3, false}, {11, 4, 3, false}, {11, 6, 3, false}, {11, 8, 3, false}, {11, 10, 3, false},
    {1, 0, 1, false},  {1, 10, 1, false}, {6, 1, 2, false},  {6, 11, 2, false}, {2, 2, 1, true},
    {3, 4, 1, true},   {4, 6, 1, true},   {5, 8, 1, true},   {7, 3, 2, true},   {8, 5, 2, true},
    {9, 7, 2, true},   {10, 9, 2, true},
};

// Five top triangles, ten in the band, five at the bottom. The fifth, (4, 17, 11), closes the ring
// with vertex 11 at k = 10; vertex 10 has the same position but k = 0, and would stretch the
// texture back across the whole strip.
const std::uint32_t smoothTriangles[60] = {
    0,  10, 14, 1,  14, 15, 2,  15, 16, 3,  16, 17, 4,  17, 11, 10, 12, 14, 12, 18,
    14, 14, 18, 15, 18, 19, 15, 15, 19, 16, 19, 20, 16, 16, 20, 17, 20, 21, 17, 17,
    21, 11, 21, 13, 11, 5,  18, 12, 6,  19, 18, 7,  20, 19, 8,  21, 20, 9,  13, 21,
};

class SmoothBase : public ::testing::TestWithParam<int> {};

TEST_P(SmoothBase, LevelOneAndBelowIsTheBaseTable) {
    const Icosphere sphere(1.0f, GetParam(), true);
    const auto ico = icosahedronPositions(1.0f);
    ASSERT_EQ(sphere.vertexCount(), 22u);
    for (std::uint32_t v = 0; v < 22; ++v) {
        SCOPED_TRACE(v);
        const SmoothBaseVertex& base = smoothBase[v];
        const Vec3 position = ico[base.ico];
        EXPECT_EQ(positionOf(sphere, v), position);
        EXPECT_EQ(texCoordOf(sphere, v), layout(float(base.k), float(base.m)));
        // Poles expect the exact axis, the others their own direction from the centre.
        const Vec3 normal = base.ico == 0    ? Vec3{0, 0, 1}
                            : base.ico == 11 ? Vec3{0, 0, -1}
                                             : unitVector(position);
        EXPECT_EQ(normalOf(sphere, v), normal);
    }
    EXPECT_EQ(sphere.indices(), IndexArray(std::begin(smoothTriangles), std::end(smoothTriangles)));
}

TEST_P(SmoothBase, MapHoldsTheEightInnerCorners) {
    const Icosphere sphere(1.0f, GetParam(), true);
    EXPECT_EQ(sphere.sharedVertexMap().size(), 8u);
    for (std::uint32_t v = 0; v < 22; ++v) {
        SCOPED_TRACE(v);
        // Lookups match the key exactly, so it is computed by the same layout call that gives the
        // expected texture coordinates.
        const Vec2 t = layout(float(smoothBase[v].k), float(smoothBase[v].m));
        const std::uint32_t* found = sharedVertexAt(sphere, t);
        if (!smoothBase[v].welded) {
            // The repeated poles and strip-edge corners share no key with the inner corners.
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, v);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SmoothBase, ::testing::Values(1, 0, -4));

class SmoothLevels : public ::testing::TestWithParam<int> {};

TEST_P(SmoothLevels, BaseVerticesStayInPlace) {
    const Icosphere base(1.0f, 1, true);
    const Icosphere sphere(1.0f, GetParam(), true);
    for (std::uint32_t v = 0; v < 22; ++v) {
        SCOPED_TRACE(v);
        // Exact comparison: subdividing may only append after the base vertices, never move or
        // renumber them.
        EXPECT_EQ(positionOf(sphere, v), positionOf(base, v));
        EXPECT_EQ(normalOf(sphere, v), normalOf(base, v));
        EXPECT_EQ(texCoordOf(sphere, v), texCoordOf(base, v));
    }
}

TEST_P(SmoothLevels, NormalsPointAwayFromTheCentre) {
    // Radius 2 keeps normals and positions apart; at radius 1 an unscaled position could pass for
    // a normal.
    const Icosphere sphere(2.0f, GetParam(), true);
    // Vertices 0 to 9 are the repeated poles; nothing else lies there.
    for (std::uint32_t v = 0; v < 10; ++v) {
        EXPECT_EQ(normalOf(sphere, v), (Vec3{0, 0, v < 5 ? 1.0f : -1.0f})) << v;
    }
    for (std::uint32_t v = 10; v < sphere.vertexCount(); ++v) {
        ASSERT_EQ(normalOf(sphere, v), unitVector(positionOf(sphere, v))) << v;
        ASSERT_NEAR(length(positionOf(sphere, v)), 2.0, 2e-6) << v;
    }
}

TEST_P(SmoothLevels, TrianglesAreValidAndCounterClockwise) {
    const Icosphere sphere(1.0f, GetParam(), true);
    const auto& indices = sphere.indices();
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The fatal form ends the test here, before a bad index is used to read a position
            // below.
            ASSERT_LT(indices[i + c], sphere.vertexCount()) << i;
        }
        const Vec3 a = positionOf(sphere, indices[i]);
        const Vec3 b = positionOf(sphere, indices[i + 1]);
        const Vec3 c = positionOf(sphere, indices[i + 2]);
        // Strictly positive, so a degenerate triangle fails as well: faceNormal gives it the zero
        // vector, and the dot product is then 0.
        ASSERT_GT(dot(faceNormal(a, b, c), centroid(a, b, c)), 0.0) << "triangle " << i / 3;
        // The corners' order turns the way each corner's normal points.
        const Turn turn = turnOf(a, b, c);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            ASSERT_GT(dot(turn, normalOf(sphere, indices[i + corner])), 0.0)
                << "triangle " << i / 3 << " turns against the normal of corner " << corner;
        }
    }
}

// Range leaves out its end, so this runs levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Levels, SmoothLevels, ::testing::Range(1, 11));

// Face 0 is (0, 10, 14), at (1, 0), (0, 1) and (2, 1) in layout units. Its edge midpoints are
// therefore (0.5, 0.5), (1.5, 0.5) and (1, 1). The four triangles run from the top down, then left
// to right, with the middle one upside down.
TEST(SmoothBuild, LevelTwoFaceZeroTriangleOrder) {
    const Icosphere sphere(1.0f, 2, true);
    // 22 and 23 are the row-1 ends (both on seams), 24 the band-edge midpoint between 10 and 14.
    const std::vector<std::uint32_t> faceZero = {0, 22, 23, 22, 10, 24, 24, 23, 22, 23, 24, 14};
    EXPECT_EQ(std::vector<std::uint32_t>(sphere.indices().begin(), sphere.indices().begin() + 12),
              faceZero);
    EXPECT_EQ(texCoordOf(sphere, 22), layout(0.5f, 0.5f));
    EXPECT_EQ(texCoordOf(sphere, 23), layout(1.5f, 0.5f));
    EXPECT_EQ(texCoordOf(sphere, 24), layout(1.0f, 1.0f));
}

// At level 3, row r of face 0 runs from k = 1 - r/3 to 1 + r/3 at m = r/3, so row 2 ends at 1/3
// and 5/3. The ends of row 3 are the existing corners 10 and 14, which leaves only its two inner
// points to create.
TEST(SmoothBuild, RowEndsAreCreatedBeforeTheInterior) {
    const Icosphere sphere(1.0f, 3, true);
    // First new vertices of face 0, in (k, m) units: left end, right end, then left to right.
    const float expected[][2] = {{2.0f / 3, 1.0f / 3}, {4.0f / 3, 1.0f / 3}, {1.0f / 3, 2.0f / 3},
                                 {5.0f / 3, 2.0f / 3}, {1.0f, 2.0f / 3},     {2.0f / 3, 1.0f},
                                 {4.0f / 3, 1.0f}};
    for (std::uint32_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(22 + i);
        const Vec2 t = texCoordOf(sphere, 22 + i);
        // Thirds have no exact float value, hence a tolerance here where the halves of level 2
        // compare equal.
        EXPECT_NEAR(t.x, expected[i][0] * textureStepS, 1e-7);
        EXPECT_NEAR(t.y, expected[i][1] * textureStepT, 1e-7);
    }
}

// A model at level 1: its map holds the base corners, so lookups have something to find.
class AddSharedVertex : public ::testing::Test {
protected:
    // Each test gets a fresh sphere, so it starts with 22 vertices and 8 map entries.
    Icosphere sphere{1.0f, 1, true};
};

TEST_F(AddSharedVertex, WeldsOffSeamKeepingTheFirstVertex) {
    const Vec2 tex{0.5f, 0.5f};
    const std::uint32_t first = sphere.addSharedVertex({1, 0, 0}, {1, 0, 0}, tex);
    // Same key, different position and normal: the call returns the first index and drops the new
    // data.
    const std::uint32_t second = sphere.addSharedVertex({0, 1, 0}, {0, 1, 0}, tex);
    EXPECT_EQ(first, 22u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(sphere.vertexCount(), 23u);
    EXPECT_EQ(positionOf(sphere, first), (Vec3{1, 0, 0}));
    EXPECT_EQ(sphere.sharedVertexMap().size(), 9u);
}

TEST_F(AddSharedVertex, SeamTestComesBeforeTheMap) {
    // The welded base corners all end seam segments, so asking for one appends a new vertex.
    EXPECT_EQ(sphere.addSharedVertex({}, {}, layout(2, 1)), 22u);
    EXPECT_EQ(sphere.vertexCount(), 23u);
    const std::uint32_t* corner = sharedVertexAt(sphere, layout(2, 1));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(*corner, 14u);
}

TEST_F(AddSharedVertex, AppendsEveryTimeOnASeam) {
    const Vec2 tex{0.04541015625f, 0.1572265625f};
    const std::uint32_t first = sphere.addSharedVertex({}, {}, tex);
    const std::uint32_t second = sphere.addSharedVertex({}, {}, tex);
    EXPECT_EQ(first, 22u);
    EXPECT_EQ(second, 23u);
    EXPECT_EQ(sphere.vertexCount(), 24u);
    // Seam vertices are not entered in the map, so it keeps its 8 base entries and later calls
    // cannot find them.
    EXPECT_EQ(sphere.sharedVertexMap().size(), 8u);
}

TEST_F(AddSharedVertex, KeyOffByTheLastBitFindsNothing) {
    const Vec2 stored{0.5f, 0.5f};
    ASSERT_EQ(sphere.addSharedVertex({}, {}, stored), 22u);
    const Vec2 nearMisses[] = {
        {std::nextafter(stored.x, 1.0f), stored.y},
        {std::nextafter(stored.x, 0.0f), stored.y},
        {stored.x, std::nextafter(stored.y, 1.0f)},
        {stored.x, std::nextafter(stored.y, 0.0f)},
    };
    for (const Vec2& key : nearMisses) {
        SCOPED_TRACE(key);
        EXPECT_EQ(sharedVertexAt(sphere, key), nullptr);
        // Read afresh for each key, since each miss appends a vertex: the four keys get 23 to 26.
        const std::uint32_t before = sphere.vertexCount();
        EXPECT_EQ(sphere.addSharedVertex({}, {}, key), before);
    }
    // The neighbouring keys added meanwhile have not displaced the stored one.
    EXPECT_EQ(sphere.addSharedVertex({}, {}, stored), 22u);
}

} // namespace

} // namespace icosphere
