#include "SphereAccess.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace icosphere {

namespace {

// The twelve corners at radius 1, to six decimals.
constexpr float unitIcosahedron[12][3] = {
    {0.0f, 0.0f, 1.0f},
    {-0.525731f, -0.723607f, 0.447214f},
    {0.525731f, -0.723607f, 0.447214f},
    {0.850651f, 0.276393f, 0.447214f},
    {0.000000f, 0.894427f, 0.447214f},
    {-0.850651f, 0.276393f, 0.447214f},
    {0.000000f, -0.894427f, -0.447214f},
    {0.850651f, -0.276393f, -0.447214f},
    {0.525731f, 0.723607f, -0.447214f},
    {-0.525731f, 0.723607f, -0.447214f},
    {-0.850651f, -0.276393f, -0.447214f},
    {0.0f, 0.0f, -1.0f},
};

class IcosahedronPositions : public ::testing::TestWithParam<float> {};

TEST_P(IcosahedronPositions, MatchTheTableScaledByTheRadius) {
    const float r = GetParam();
    const auto vertices = icosahedronPositions(r);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].x, unitIcosahedron[i][0] * r, 6e-7 * r);
        EXPECT_NEAR(vertices[i].y, unitIcosahedron[i][1] * r, 6e-7 * r);
        EXPECT_NEAR(vertices[i].z, unitIcosahedron[i][2] * r, 6e-7 * r);
        EXPECT_NEAR(length(vertices[i]), r, 1e-6 * r);
    }
    // Both rings share one elevation: the z values are equal, not merely close.
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(vertices[i].z, vertices[1].z);
        EXPECT_EQ(vertices[i + 5].z, -vertices[1].z);
    }
    EXPECT_EQ(vertices[0], (Vec3{0.0f, 0.0f, r}));
    EXPECT_EQ(vertices[11], (Vec3{0.0f, 0.0f, -r}));
}

INSTANTIATE_TEST_SUITE_P(Radii, IcosahedronPositions, ::testing::Values(1.0f, 2.5f, 0.01f));

struct FaceNormalCase {
    const char* name;
    Vec3 p1, p2, p3;
    Vec3 expected;
};

const float nan = std::numeric_limits<float>::quiet_NaN();

const float inf = std::numeric_limits<float>::infinity();
const float big = 3e38f; // near the largest float: edges of 6e38 overflow single precision

const FaceNormalCase faceNormalCases[] = {
    {"Clockwise", {0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, -1}},
    // Cross products of 1e-6 and less, no longer degenerate: the test is relative to the edges.
    {"CrossOfAMillionth", {0, 0, 0}, {1, 0, 0}, {0, 1e-6f, 0}, {0, 0, 1}},
    {"CrossOfTwoMillionths", {0, 0, 0}, {1, 0, 0}, {0, 2e-6f, 0}, {0, 0, 1}},
    {"Tiny", {0, 0, 0}, {1e-20f, 0, 0}, {0, 1e-20f, 0}, {0, 0, 1}},
    {"TinyFarOut", {1, 1, 1}, {1, 1 + 0x1p-12f, 1}, {1, 1, 1 + 0x1p-12f}, {1, 0, 0}},
    {"Subnormal", {0, 0, 0}, {0, 0, 1e-40f}, {1e-40f, 0, 0}, {0, 1, 0}},
    // Squares of the cross product beyond the float range; edges beyond it too.
    {"Huge", {0, 0, 0}, {1e20f, 0, 0}, {0, 1e20f, 0}, {0, 0, 1}},
    {"NearTheLargestFloat", {-big, 0, 0}, {big, 0, 0}, {0, -big, 0}, {0, 0, -1}},
    // Degenerate at every scale: collinear (exactly, in floats), coincident, or a sliver whose
    // angle has a sine of about 6e-8, below the rounding of its coordinates.
    {"Collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
    {"CollinearTiny",
     {0, 0, 0},
     {0x1p-80f, 0x1p-79f, 0x1p-78f},
     {0x1p-78f, 0x1p-77f, 0x1p-76f},
     {0, 0, 0}},
    {"CollinearHuge",
     {0, 0, 0},
     {0x1p80f, 0x1p81f, 0x1p82f},
     {-0x1p82f, -0x1p83f, -0x1p84f},
     {0, 0, 0}},
    {"Coincident", {0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f}, {0, 0, 0}},
    {"CoincidentTiny", {1e-30f, 0, 0}, {1e-30f, 0, 0}, {0, 1e-30f, 0}, {0, 0, 0}},
    {"Sliver", {0, 0, 0}, {0x1p-30f, 0, 0}, {0x1p-30f, 0x1p-54f, 0}, {0, 0, 0}},
    {"NotANumber", {nan, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
    {"Infinite", {0, 0, 0}, {inf, 0, 0}, {0, 1, 0}, {0, 0, 0}},
};

class FaceNormal : public ::testing::TestWithParam<FaceNormalCase> {};

TEST_P(FaceNormal, GivesTheUnitNormalOrZero) {
    const FaceNormalCase& c = GetParam();
    EXPECT_EQ(faceNormal(c.p1, c.p2, c.p3), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceNormal, ::testing::ValuesIn(faceNormalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Scaled by a power of two, a triangle keeps its normal on either path: 2^-120 to 2^120 take
// it from tiny to huge.
TEST(FaceNormal, SameAtEveryScale) {
    const Vec3 p1{0.1f, 0.2f, 0.3f};
    const Vec3 p2{0.7f, -0.4f, 0.2f};
    const Vec3 p3{-0.3f, 0.5f, 0.9f};
    const Vec3 expected = faceNormal(p1, p2, p3);
    const auto scaled = [](const Vec3& p, float k) { return Vec3{p.x * k, p.y * k, p.z * k}; };
    for (int e = -120; e <= 120; e += 10) {
        const float k = std::ldexp(1.0f, e);
        const Vec3 normal = faceNormal(scaled(p1, k), scaled(p2, k), scaled(p3, k));
        SCOPED_TRACE(e);
        EXPECT_NEAR(normal.x, expected.x, 1e-6);
        EXPECT_NEAR(normal.y, expected.y, 1e-6);
        EXPECT_NEAR(normal.z, expected.z, 1e-6);
    }
}

TEST(FaceNormalOfIcosahedron, TopFacePointsOutward) {
    const auto ico = icosahedronPositions(1.0f);
    const Vec3 normal = faceNormal(ico[0], ico[1], ico[2]);
    EXPECT_GT(normal.z, 0.0f);
    EXPECT_GT(dot(normal, centroid(ico[0], ico[1], ico[2])), 0.0);
    EXPECT_NEAR(length(normal), 1.0, 1e-6);
}

TEST(ProjectToRadius, KeepsTheDirection) {
    const Vec3 p = projectToRadius({3.0f, 0.0f, 4.0f}, 10.0f);
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 8.0f);
    EXPECT_EQ(unitVector({0.0f, -5.0f, 0.0f}), (Vec3{0.0f, -1.0f, 0.0f}));
}

struct SeamCase {
    const char* name;
    float s, t;
    bool onSeam;
};

const SeamCase seamCases[] = {
    {"MidpointOfTopLeftEdge", 0.04541015625f, 0.1572265625f, true},
    {"MidpointOfBandEdge", 0.0908203125f, 0.314453125f, false},
    {"SegmentEndIsInside", 0.8173828125f, 0.0f, true},
    {"TextureBorderEnd", 1.0f, 0.62890625f, true},
    {"LineBeyondTheSegment", 0.181640625f, -0.314453125f, false},
    // The strip's right corner lies 1/1024 short of the border that row 9 heads for.
    {"StripRightCorner", 0.9990234375f, 0.62890625f, false},
    {"InsideAFace", 0.5f, 0.5f, false},
};

class LiesOnSeam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(LiesOnSeam, TestsEverySegment) {
    const SeamCase& c = GetParam();
    EXPECT_EQ(liesOnSeam(c.s, c.t), c.onSeam);
}

INSTANTIATE_TEST_SUITE_P(Points, LiesOnSeam, ::testing::ValuesIn(seamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeamSegments, EndsAreWholeLayoutSteps) {
    // Rows 0 to 8 run along the slanted top edges: (k, 0) to (k -+ 1, 1).
    for (int row = 0; row <= 8; ++row) {
        SCOPED_TRACE(row);
        const int apex = 1 + 2 * (row / 2);
        const int foot = row % 2 == 0 ? apex - 1 : apex + 1;
        EXPECT_EQ(seamSegments[row][0], static_cast<float>(apex) * textureStepS);
        EXPECT_EQ(seamSegments[row][1], 0.0f);
        EXPECT_EQ(seamSegments[row][2], static_cast<float>(foot) * textureStepS);
        EXPECT_EQ(seamSegments[row][3], textureStepT);
    }
}

} // namespace

} // namespace icosphere
