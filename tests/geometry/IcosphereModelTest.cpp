/*
 * Checks the arrays, counts, stored settings and printed summary of an Icosphere through its
 * public accessors. The count tests run one table of levels through three routes: a flat build, a
 * smooth build, and a level change on an existing smooth sphere. A second parameterised group runs
 * flat and smooth builds and compares whole arrays exactly, so a rebuild has to repeat every float
 * bit for bit apart from the sign of zero. The two print tests compare the complete text, spacing
 * included.
 */
#include "SphereAccess.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace icosphere {

namespace {

// Expected sizes for one level. With n as the level, raised to at least 1, triangles are 20 * n *
// n and flat vertices three times that: level 3 gives 180 and 540. The smooth column is listed
// rather than computed because rounding decides which edge vertices weld.
struct CountCase {
    int level;
    std::uint32_t triangles;
    std::uint32_t flatVertices;
    std::uint32_t smoothVertices;
};

// Smooth counts sit above perfect welding, (n + 1)(10n + 1), where an edge shared by two faces
// is computed from both sides and differs in the last bit.
const CountCase countCases[] = {
    {-1, 20, 60, 22},    {0, 20, 60, 22},      {1, 20, 60, 22},      {2, 80, 240, 63},
    {3, 180, 540, 128},  {4, 320, 960, 205},   {5, 500, 1500, 306},  {6, 720, 2160, 435},
    {7, 980, 2940, 582}, {8, 1280, 3840, 729}, {9, 1620, 4860, 932}, {10, 2000, 6000, 1112},
};

class Counts : public ::testing::TestWithParam<CountCase> {};

// Ties every other size to the two counts passed in. A vertex takes 32 bytes interleaved (3
// position, 3 normal and 2 texture floats) and a triangle takes 12 bytes of 32-bit indices, so 80
// triangles need 960 index bytes.
void expectCounts(const Icosphere& sphere, std::uint32_t triangles, std::uint32_t vertices) {
    EXPECT_EQ(sphere.triangleCount(), triangles);
    EXPECT_EQ(sphere.indexCount(), 3 * triangles);
    EXPECT_EQ(sphere.vertexCount(), vertices);
    EXPECT_EQ(sphere.normalCount(), vertices);
    EXPECT_EQ(sphere.texCoordCount(), vertices);
    EXPECT_EQ(sphere.interleavedSizeBytes(), 32 * vertices);
    EXPECT_EQ(sphere.indexSizeBytes(), 12 * triangles);
}

TEST_P(Counts, Flat) {
    const CountCase& c = GetParam();
    expectCounts(Icosphere(1.0f, c.level, false), c.triangles, c.flatVertices);
}

TEST_P(Counts, Smooth) {
    const CountCase& c = GetParam();
    expectCounts(Icosphere(1.0f, c.level, true), c.triangles, c.smoothVertices);
}

// Starts from a level 3 sphere, so arrays that were appended to instead of cleared would show up
// as counts that are too large.
TEST_P(Counts, SetSubdivisionRebuildsAtTheNewLevel) {
    const CountCase& c = GetParam();
    Icosphere sphere(1.0f, 3, true);
    sphere.setSubdivision(c.level);
    EXPECT_EQ(sphere.subdivision(), c.level); // stored unchecked, even below 1
    expectCounts(sphere, c.triangles, c.smoothVertices);
}

// Test names may not contain a minus sign, so level -1 becomes "Minus1". Without a distinct prefix
// it would also clash with level 1.
INSTANTIATE_TEST_SUITE_P(Levels, Counts, ::testing::ValuesIn(countCases), [](const auto& info) {
    const int level = info.param.level;
    return (level < 0 ? "Minus" : "") + std::to_string(std::abs(level));
});

TEST(Icosphere, StoresItsSettings) {
    const Icosphere sphere(2.5f, 4, true);
    EXPECT_EQ(sphere.radius(), 2.5f);
    EXPECT_EQ(sphere.subdivision(), 4);
    EXPECT_TRUE(sphere.smooth());
    EXPECT_EQ(sphere.interleavedStride(), 32);
    // Equal addresses show that the raw pointer refers to the sphere's own array and not to a
    // copy.
    EXPECT_EQ(sphere.interleavedData(), sphere.interleaved().data());
    EXPECT_EQ(sphere.indexData(), sphere.indices().data());
}

class BothBuilds : public ::testing::TestWithParam<bool> {};

TEST_P(BothBuilds, InterleavedMatchesTheSeparateArrays) {
    const Icosphere sphere(1.5f, 3, GetParam());
    const auto& interleaved = sphere.interleaved();
    // Must hold before the loop, which reads eight floats per vertex without a bounds check.
    ASSERT_EQ(interleaved.size(), 8u * sphere.vertexCount());
    for (std::uint32_t k = 0; k < sphere.vertexCount(); ++k) {
        SCOPED_TRACE(k);
        const float* v = &interleaved[8 * k];
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Vec3{v[0], v[1], v[2]}), positionOf(sphere, k));
        EXPECT_EQ((Vec3{v[3], v[4], v[5]}), normalOf(sphere, k));
        EXPECT_EQ((Vec2{v[6], v[7]}), texCoordOf(sphere, k));
    }
}

TEST_P(BothBuilds, RebuildAtTheSameLevelGivesIdenticalArrays) {
    Icosphere sphere(1.0f, 5, GetParam());
    const Icosphere before = sphere;
    sphere.setSubdivision(5);
    EXPECT_EQ(sphere.positions(), before.positions());
    EXPECT_EQ(sphere.normals(), before.normals());
    EXPECT_EQ(sphere.texCoords(), before.texCoords());
    EXPECT_EQ(sphere.indices(), before.indices());
    EXPECT_EQ(sphere.interleaved(), before.interleaved());
}

TEST_P(BothBuilds, ChangingLevelAndBackGivesIdenticalArrays) {
    Icosphere sphere(1.0f, 4, GetParam());
    const Icosphere before = sphere;
    // Going up to 7 makes the arrays larger than level 4 needs, so anything left behind would
    // differ from the copy taken before.
    sphere.setSubdivision(7);
    sphere.setSubdivision(4);
    EXPECT_EQ(sphere.interleaved(), before.interleaved());
    EXPECT_EQ(sphere.indices(), before.indices());
    EXPECT_EQ(sphere.sharedVertexMap().size(), before.sharedVertexMap().size());
}

INSTANTIATE_TEST_SUITE_P(Builds, BothBuilds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Smooth" : "Flat"; });

TEST(PrintStatistics, StartUpSphere) {
    const Icosphere sphere(1.0f, 3, false);
    std::ostringstream out;
    sphere.printStatistics(out);
    EXPECT_EQ(out.str(), "===== Icosphere =====\n"
                         "        Radius: 1\n"
                         "   Subdivision: 3\n"
                         "    Smoothness: false\n"
                         "Triangle Count: 180\n"
                         "   Index Count: 540\n"
                         "  Vertex Count: 540\n"
                         "  Normal Count: 540\n"
                         "TexCoord Count: 540\n");
}

TEST(PrintStatistics, SmoothSphereToStandardOutput) {
    const Icosphere sphere(2.5f, 2, true);
    std::ostringstream out;
    // Standard output writes into the local buffer only for this call. The old buffer goes back
    // before the check, so that a failure message reaches the real output and the stream never
    // points at a destroyed object.
    std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
    sphere.printStatistics();
    std::cout.rdbuf(saved);
    EXPECT_EQ(out.str(), "===== Icosphere =====\n"
                         "        Radius: 2.5\n"
                         "   Subdivision: 2\n"
                         "    Smoothness: true\n"
                         "Triangle Count: 80\n"
                         "   Index Count: 240\n"
                         "  Vertex Count: 63\n"
                         "  Normal Count: 63\n"
                         "TexCoord Count: 63\n");
}

} // namespace

} // namespace icosphere
