/*
 * Checks the flat build, in which every triangle owns its three vertices, through the
 * single-vertex helpers of SphereAccess.h. Levels 1 and 2 are compared with a written-out face
 * table and grid, level 3 at its first triangle, and a parameterized suite then checks rules that
 * hold whatever the level and radius. The expectations lean on the emission order: faces in table
 * order, level * level triangles to a face, three consecutive vertices to a triangle.
 */
#include "SphereAccess.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace icosphere {

namespace {

// The two arrays run in parallel: coords[i] belongs to corners[i]. Texture coordinates are kept
// per face because one vertex can have several, as vertex 0 does with k = 1, 3, 5, 7 and 9.
struct BaseFace {
    int corners[3];   // icosahedron vertices
    int coords[3][2]; // texture coordinates (k, m)
};

// Row f describes the build's face f, and the corners stand in the order they are emitted, so
// neither may be rearranged. Vertex 1 sits at (0, 1) in the first row and at (10, 1) in the row of
// 0, 5, 1, which is where the texture's two ends meet.
const BaseFace baseFaces[20] = {
    {{0, 1, 2}, {{1, 0}, {0, 1}, {2, 1}}},    {{1, 6, 2}, {{0, 1}, {1, 2}, {2, 1}}},
    {{2, 6, 7}, {{2, 1}, {1, 2}, {3, 2}}},    {{6, 11, 7}, {{1, 2}, {2, 3}, {3, 2}}},
    {{0, 2, 3}, {{3, 0}, {2, 1}, {4, 1}}},    {{2, 7, 3}, {{2, 1}, {3, 2}, {4, 1}}},
    {{3, 7, 8}, {{4, 1}, {3, 2}, {5, 2}}},    {{7, 11, 8}, {{3, 2}, {4, 3}, {5, 2}}},
    {{0, 3, 4}, {{5, 0}, {4, 1}, {6, 1}}},    {{3, 8, 4}, {{4, 1}, {5, 2}, {6, 1}}},
    {{4, 8, 9}, {{6, 1}, {5, 2}, {7, 2}}},    {{8, 11, 9}, {{5, 2}, {6, 3}, {7, 2}}},
    {{0, 4, 5}, {{7, 0}, {6, 1}, {8, 1}}},    {{4, 9, 5}, {{6, 1}, {7, 2}, {8, 1}}},
    {{5, 9, 10}, {{8, 1}, {7, 2}, {9, 2}}},   {{9, 11, 10}, {{7, 2}, {8, 3}, {9, 2}}},
    {{0, 5, 1}, {{9, 0}, {8, 1}, {10, 1}}},   {{5, 10, 1}, {{8, 1}, {9, 2}, {10, 1}}},
    {{1, 10, 6}, {{10, 1}, {9, 2}, {11, 2}}}, {{10, 11, 6}, {{9, 2}, {10, 3}, {11, 2}}},
};

TEST(FlatBuild, LevelOneIsTheBaseFaceTable) {
    const Icosphere sphere(1.0f, 1, false);
    const auto ico = icosahedronPositions(1.0f);
    ASSERT_EQ(sphere.vertexCount(), 60u);
    for (std::uint32_t f = 0; f < 20; ++f) {
        SCOPED_TRACE(f);
        const BaseFace& face = baseFaces[f];
        // The normal is compared exactly below, so the helper and the build must do the same
        // arithmetic on the corners in the same order.
        const Vec3 expectedNormal =
            faceNormal(ico[face.corners[0]], ico[face.corners[1]], ico[face.corners[2]]);
        for (std::uint32_t c = 0; c < 3; ++c) {
            // Nothing is shared, so corner c of face f is vertex 3 * f + c: face 7, corner 2 is
            // vertex 23.
            const std::uint32_t k = 3 * f + c;
            EXPECT_EQ(positionOf(sphere, k), ico[face.corners[c]]);
            EXPECT_EQ(texCoordOf(sphere, k),
                      layout(float(face.coords[c][0]), float(face.coords[c][1])));
            EXPECT_EQ(normalOf(sphere, k), expectedNormal);
        }
    }
}

// The unit vector towards a + (b - a) * f, computed in double as an independent reference.
Vec3 onSphere(const Vec3& a, const Vec3& b, double f) {
    // Each component is widened before the subtraction, so the result is rounded to float only on
    // return. The fraction f runs along the straight chord, not along the arc.
    const double x = a.x + (double(b.x) - a.x) * f;
    const double y = a.y + (double(b.y) - a.y) * f;
    const double z = a.z + (double(b.z) - a.z) * f;
    const double len = std::sqrt(x * x + y * y + z * z);
    return {float(x / len), float(y / len), float(z / len)};
}

// The tolerance is absolute and suits unit vectors only; a sphere of another radius would need it
// scaled.
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << actual << " vs " << expected;
}

TEST(FlatBuild, LevelTwoSplitsFaceZeroIntoFourTriangles) {
    const Icosphere sphere(1.0f, 2, false);
    const auto ico = icosahedronPositions(1.0f);
    // Grid of face 0 (corners 0, 1, 2): rows P(0,0); P(1,0) P(1,1); P(2,0) P(2,1) P(2,2).
    const Vec3 p20 = onSphere(ico[1], ico[1], 0.0);
    // With both ends equal this only normalises the corner in double, which treats it like the
    // grid's other points.
    const Vec3 p22 = onSphere(ico[2], ico[2], 0.0);
    const Vec3 grid[6] = {ico[0], onSphere(ico[0], ico[1], 0.5), onSphere(ico[0], ico[2], 0.5),
                          p20,    onSphere(p20, p22, 0.5),       p22};
    const Vec2 gridTex[6] = {layout(1, 0), layout(0.5f, 0.5f), layout(1.5f, 0.5f),
                             layout(0, 1), layout(1, 1),       layout(2, 1)};
    // Indices into the grid, whose row r starts at r * (r + 1) / 2, that is at 0, 1 and 3. The
    // second row gives an upright triangle, the inverted one {1, 4, 2}, then another upright one.
    const int triangles[4][3] = {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}};

    // A literal anchors layout itself; otherwise a wrong scale used by both layout and the build
    // would go unnoticed.
    EXPECT_EQ(gridTex[1], (Vec2{0.04541015625f, 0.1572265625f}));
    for (std::uint32_t t = 0; t < 4; ++t) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "triangle " << t << " corner " << c);
            const std::uint32_t k = 3 * t + c;
            expectNear(positionOf(sphere, k), grid[triangles[t][c]]);
            EXPECT_EQ(texCoordOf(sphere, k), gridTex[triangles[t][c]]);
        }
    }
}

TEST(FlatBuild, LevelThreeStartsAtTheTopPole) {
    const Icosphere sphere(1.0f, 3, false);
    const auto ico = icosahedronPositions(1.0f);
    EXPECT_EQ(positionOf(sphere, 0), (Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(texCoordOf(sphere, 0), (Vec2{textureStepS, 0.0f}));
    expectNear(positionOf(sphere, 1), onSphere(ico[0], ico[1], 1.0 / 3.0));
    expectNear(positionOf(sphere, 2), onSphere(ico[0], ico[2], 1.0 / 3.0));
    const Vec2 left = texCoordOf(sphere, 1);
    const Vec2 right = texCoordOf(sphere, 2);
    // A third of the way from (1, 0) to (0, 1) is (2/3, 1/3), and towards (2, 1) it is (4/3, 1/3).
    // Thirds are not exact in binary, hence the comparison within a few units in the last place.
    EXPECT_FLOAT_EQ(left.x, 2.0f / 3.0f * textureStepS);
    EXPECT_FLOAT_EQ(left.y, 1.0f / 3.0f * textureStepT);
    EXPECT_FLOAT_EQ(right.x, 4.0f / 3.0f * textureStepS);
    EXPECT_FLOAT_EQ(right.y, 1.0f / 3.0f * textureStepT);
}

// The tests unpack this with structured bindings, which go by member order, so level must stay
// first.
struct LevelRadius {
    int level;
    float radius;
};

class FlatInvariants : public ::testing::TestWithParam<LevelRadius> {};

TEST_P(FlatInvariants, OnSphereNormalsOutward) {
    const auto [level, radius] = GetParam();
    const Icosphere sphere(radius, level, false);
    for (std::uint32_t k = 0; k < sphere.vertexCount(); ++k) {
        // The tolerance scales with the radius: a fixed one would accept anything at 1e-30 and
        // reject ordinary rounding at 3e38.
        ASSERT_NEAR(length(positionOf(sphere, k)), radius, 1e-6 * radius) << k;
    }
    for (std::uint32_t k = 0; k < sphere.indexCount(); ++k) {
        ASSERT_EQ(sphere.indices()[k], k);
    }
    // The corners' order must turn the way the normal points, and both outward.
    for (std::uint32_t k = 0; k < sphere.vertexCount(); k += 3) {
        const Vec3 normal = normalOf(sphere, k);
        ASSERT_EQ(normalOf(sphere, k + 1), normal) << k;
        ASSERT_EQ(normalOf(sphere, k + 2), normal) << k;
        ASSERT_NEAR(length(normal), 1.0, 1e-6) << k;
        const Vec3 a = positionOf(sphere, k);
        const Vec3 b = positionOf(sphere, k + 1);
        const Vec3 c = positionOf(sphere, k + 2);
        const Vec3 middle = centroid(a, b, c);
        ASSERT_GT(dot(normal, middle), 0.0) << k;
        // The turn is taken from the corners alone, so it tests the stored normal and the winding
        // independently of each other.
        const Turn turn = turnOf(a, b, c);
        ASSERT_GT(dot(turn, normal), 0.0) << "triangle " << k / 3 << " turns against its normal";
        ASSERT_GT(dot(turn, middle), 0.0) << "triangle " << k / 3 << " turns inward";
    }
}

TEST_P(FlatInvariants, BaseCornersKeepTexCoords) {
    const auto [level, radius] = GetParam();
    const Icosphere sphere(radius, level, false);
    // Face f fills vertices f * perFace up to (f + 1) * perFace: at level 10 that is 300 a face,
    // so face 2 has 600 to 899.
    const std::uint32_t perFace = 3 * static_cast<std::uint32_t>(level * level);
    for (std::uint32_t f = 0; f < 20; ++f) {
        std::vector<std::pair<float, float>> faceCoords;
        for (std::uint32_t k = f * perFace; k < (f + 1) * perFace; ++k) {
            const Vec2 t = texCoordOf(sphere, k);
            faceCoords.emplace_back(t.x, t.y);
        }
        for (const auto& corner : baseFaces[f].coords) {
            const Vec2 expected = layout(float(corner[0]), float(corner[1]));
            // The match is exact, so a corner's coordinates may not pick up rounding on the way
            // through the subdivision.
            EXPECT_NE(std::find(faceCoords.begin(), faceCoords.end(),
                                std::make_pair(expected.x, expected.y)),
                      faceCoords.end())
                << "face " << f << " corner " << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FlatInvariants,
                         ::testing::Values(LevelRadius{1, 1.0f}, LevelRadius{2, 1.0f},
                                           LevelRadius{3, 1.0f}, LevelRadius{4, 1.0f},
                                           LevelRadius{5, 1.0f}, LevelRadius{6, 1.0f},
                                           LevelRadius{7, 1.0f}, LevelRadius{8, 1.0f},
                                           LevelRadius{9, 1.0f}, LevelRadius{10, 1.0f},
                                           LevelRadius{3, 0.25f}, LevelRadius{10, 40.0f}));

// Tiny and huge triangles, all with unit normals; level 100 at radius 0.1 is as fine as level
// 1000 at radius 1.
INSTANTIATE_TEST_SUITE_P(ExtremeRadii, FlatInvariants,
                         ::testing::Values(LevelRadius{1, 0.001f}, LevelRadius{1, 1e10f},
                                           LevelRadius{1, 1e-30f}, LevelRadius{1, 3e38f},
                                           LevelRadius{10, 0.01f}, LevelRadius{3, 1e-18f},
                                           LevelRadius{3, 1e19f}, LevelRadius{100, 0.1f}));

} // namespace

} // namespace icosphere
