// buildSizes against real builds: the counts the model reports and the heap it holds at its
// peak, measured by the allocation counter's operator new and delete.
#include <icosphere/BuildSizes.h>
#include <icosphere/Icosphere.h>

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace icosphere {

namespace {

// The most heap `work` holds at once beyond what was live before it.
template <typename Work> std::uint64_t peakOf(Work&& work) {
    const std::uint64_t before = liveHeapBytes();
    startMeasuringHeap();
    work();
    return peakHeapBytes() - before;
}

struct SizesCase {
    int level;
    bool smooth;
};

std::string caseName(const ::testing::TestParamInfo<SizesCase>& info) {
    return std::string(info.param.smooth ? "Smooth" : "Flat") + std::to_string(info.param.level);
}

void expectCounts(const BuildSizes& sizes, const Icosphere& sphere) {
    EXPECT_EQ(sizes.vertices, sphere.vertexCount());
    EXPECT_EQ(sizes.vertices, sphere.normalCount());
    EXPECT_EQ(sizes.vertices, sphere.texCoordCount());
    EXPECT_EQ(sizes.triangles, sphere.triangleCount());
    EXPECT_EQ(sizes.indices, sphere.indexCount());
}

void expectSizesOfFirstBuild(int level, bool smooth) {
    const BuildSizes sizes = buildSizes(level, smooth);
    const Icosphere* sphere = nullptr;
    EXPECT_EQ(peakOf([&] { sphere = new Icosphere(1.0f, level, smooth); }),
              sizes.peakBytes + sizeof(Icosphere));
    expectCounts(sizes, *sphere);
    delete sphere;
}

class BuildSizesOfBuild : public ::testing::TestWithParam<SizesCase> {};

TEST_P(BuildSizesOfBuild, MatchTheBuildAndItsPeak) {
    expectSizesOfFirstBuild(GetParam().level, GetParam().smooth);
}

// A rebuild lets go of the level-1 geometry before it makes the new one, so it goes no higher
// than a first build would.
TEST_P(BuildSizesOfBuild, RebuildPeaksTheSame) {
    const auto [level, smooth] = GetParam();
    const BuildSizes sizes = buildSizes(level, smooth);
    const std::uint64_t before = liveHeapBytes();
    Icosphere sphere(1.0f, 1, smooth);
    const std::uint64_t held = liveHeapBytes() - before;
    EXPECT_EQ(peakOf([&sphere, level = level] { sphere.setSubdivision(level); }) + held,
              sizes.peakBytes);
    expectCounts(sizes, sphere);
}

std::vector<SizesCase> everyLevelTo60() {
    std::vector<SizesCase> cases;
    for (const bool smooth : {false, true}) {
        for (int level = 1; level <= 60; ++level) {
            cases.push_back({level, smooth});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, BuildSizesOfBuild, ::testing::ValuesIn(everyLevelTo60()),
                         caseName);

// Beyond the caches, and (smooth, from level 572 on) where points on shared edges next to a
// base corner fall within the seam test's tolerance and are no longer welded.
class BuildSizesOfLargeBuild : public ::testing::TestWithParam<SizesCase> {};

TEST_P(BuildSizesOfLargeBuild, MatchTheBuildAndItsPeak) {
    expectSizesOfFirstBuild(GetParam().level, GetParam().smooth);
}

INSTANTIATE_TEST_SUITE_P(Levels, BuildSizesOfLargeBuild,
                         ::testing::Values(SizesCase{200, false}, SizesCase{200, true},
                                           SizesCase{580, true}),
                         caseName);

struct OutOfRangeCase {
    const char* name;
    int level;
    int sameAs; // 0: all sizes zero
};

// Below 1 the model builds level 1; above the largest level it cannot count its vertices.
const OutOfRangeCase outOfRangeCases[] = {
    {"Zero", 0, 1},
    {"Negative", -5, 1},
    {"Lowest", std::numeric_limits<int>::min(), 1},
    {"AboveTheLargest", maxSubdivision + 1, 0},
    {"Highest", std::numeric_limits<int>::max(), 0},
};

class BuildSizesOutOfRange : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(BuildSizesOutOfRange, FollowTheModel) {
    const OutOfRangeCase& c = GetParam();
    for (const bool smooth : {false, true}) {
        const BuildSizes sizes = buildSizes(c.level, smooth);
        const BuildSizes expected = c.sameAs == 0 ? BuildSizes{} : buildSizes(c.sameAs, smooth);
        EXPECT_EQ(sizes.vertices, expected.vertices);
        EXPECT_EQ(sizes.triangles, expected.triangles);
        EXPECT_EQ(sizes.indices, expected.indices);
        EXPECT_EQ(sizes.peakBytes, expected.peakBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BuildSizesOutOfRange, ::testing::ValuesIn(outOfRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest level's counts, as built, still fit the model's 32 bits.
TEST(BuildSizesAtTheLargestLevel, FitThirtyTwoBits) {
    for (const bool smooth : {false, true}) {
        const BuildSizes sizes = buildSizes(maxSubdivision, smooth);
        EXPECT_LE(sizes.indices, 0xFFFFFFFFu);
        EXPECT_LE(sizes.vertices, sizes.indices);
    }
}

} // namespace

} // namespace icosphere
