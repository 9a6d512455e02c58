// The equirectangular mapping against the smooth build it comes from, at a table of levels.
#include <icosphere/BuildInto.h>
#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace icosphere {

namespace {

constexpr double pi = 3.14159265358979323846;

bool isPole(const EquirectSphere& e, std::uint32_t k) {
    return e.normals()[3 * k] == 0.0f && e.normals()[3 * k + 1] == 0.0f;
}

float u(const EquirectSphere& e, std::uint32_t k) {
    return e.texCoords()[2 * k];
}
float v(const EquirectSphere& e, std::uint32_t k) {
    return e.texCoords()[2 * k + 1];
}

bool sameBits(const float* a, const float* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

class EquirectAtLevel : public ::testing::TestWithParam<int> {};

std::string levelName(const ::testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param);
}

// Odd and even levels (the seam passes through a grid point at even ones), the first few, and
// larger ones where the slivers by the seam get thin.
INSTANTIATE_TEST_SUITE_P(Levels, EquirectAtLevel,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 31, 64, 100, 128,
                                           257),
                         levelName);

TEST_P(EquirectAtLevel, KeepsTheSmoothVerticesAndAppendsCopiesOnly) {
    const Icosphere smooth(1.0f, GetParam(), true);
    const EquirectSphere e(smooth);
    const std::uint32_t base = smooth.vertexCount();
    ASSERT_EQ(e.smoothVertexCount(), base);
    ASSERT_GE(e.vertexCount(), base);
    EXPECT_TRUE(sameBits(e.positions().data(), smooth.positions().data(), 3 * base));
    EXPECT_TRUE(sameBits(e.normals().data(), smooth.normals().data(), 3 * base));
    ASSERT_EQ(e.normals().size(), e.positions().size());
    ASSERT_EQ(e.texCoords().size(), 2 * std::size_t{e.vertexCount()});
    ASSERT_EQ(e.interleaved().size(), 8 * std::size_t{e.vertexCount()});
    // A copy has the position and normal of the vertex it copies: the same point, bit for bit,
    // so it is one smooth vertex; its index replaces that vertex's and nothing else changes.
    ASSERT_EQ(e.indexCount(), smooth.indexCount());
    std::vector<std::uint32_t> original(e.vertexCount(), 0xFFFFFFFFu);
    for (std::uint32_t i = 0; i < smooth.indexCount(); ++i) {
        const std::uint32_t k = e.indices()[i];
        const std::uint32_t from = smooth.indices()[i];
        ASSERT_LT(k, e.vertexCount());
        if (k < base) {
            ASSERT_EQ(k, from) << "index " << i;
            continue;
        }
        ASSERT_TRUE(sameBits(&e.positions()[3 * k], &smooth.positions()[3 * from], 3));
        ASSERT_TRUE(sameBits(&e.normals()[3 * k], &smooth.normals()[3 * from], 3));
        ASSERT_TRUE(original[k] == 0xFFFFFFFFu || original[k] == from) << "copy " << k;
        original[k] = from;
    }
    for (std::uint32_t k = base; k < e.vertexCount(); ++k) {
        EXPECT_NE(original[k], 0xFFFFFFFFu) << "copy " << k << " used by no triangle";
    }
    for (std::uint32_t k = 0; k < e.vertexCount(); ++k) {
        const float* in = &e.interleaved()[8 * k];
        ASSERT_TRUE(sameBits(in, &e.positions()[3 * k], 3));
        ASSERT_TRUE(sameBits(in + 3, &e.normals()[3 * k], 3));
        ASSERT_TRUE(sameBits(in + 6, &e.texCoords()[2 * k], 2));
    }
}

TEST_P(EquirectAtLevel, NoTriangleSpansTheSeamAndNoneIsDegenerateOrTurned) {
    const EquirectSphere e(1.0f, GetParam());
    // Seen from outside, the corners run counter-clockwise; with v growing downward, their
    // (u, v) run clockwise: the image is neither mirrored nor folded anywhere.
    for (std::uint32_t t = 0; t < e.triangleCount(); ++t) {
        const std::uint32_t* c = &e.indices()[3 * t];
        float lo = 2.0f, hi = -2.0f;
        for (int i = 0; i < 3; ++i) {
            lo = std::fmin(lo, u(e, c[i]));
            hi = std::fmax(hi, u(e, c[i]));
        }
        ASSERT_LT(hi - lo, 0.5f) << "triangle " << t;
        const double du1 = double(u(e, c[1])) - u(e, c[0]), dv1 = double(v(e, c[1])) - v(e, c[0]);
        const double du2 = double(u(e, c[2])) - u(e, c[0]), dv2 = double(v(e, c[2])) - v(e, c[0]);
        const double area = du1 * dv2 - dv1 * du2;
        ASSERT_LT(area, 0.0) << "triangle " << t;
    }
}

TEST_P(EquirectAtLevel, UAndVFollowLongitudeAndLatitude) {
    const EquirectSphere e(1.0f, GetParam());
    for (std::uint32_t k = 0; k < e.vertexCount(); ++k) {
        const float* n = &e.normals()[3 * k];
        if (isPole(e, k)) {
            ASSERT_TRUE(v(e, k) == 0.0f || v(e, k) == 1.0f) << k;
            EXPECT_EQ(v(e, k), n[2] > 0.0f ? 0.0f : 1.0f);
            continue;
        }
        ASSERT_GT(v(e, k), 0.0f) << k;
        ASSERT_LT(v(e, k), 1.0f) << k;
        EXPECT_NEAR(v(e, k), std::atan2(std::hypot(double(n[0]), double(n[1])), double(n[2])) / pi,
                    1e-6);
        // Up to a whole turn, u is the longitude measured from -x, eastward.
        const double longitude = std::atan2(-double(n[1]), -double(n[0])) / (2 * pi);
        const double turns = u(e, k) - longitude;
        EXPECT_NEAR(turns, std::round(turns), 1e-6) << k;
        EXPECT_GE(u(e, k), -0.5f);
        EXPECT_LE(u(e, k), 1.5f);
    }
}

TEST_P(EquirectAtLevel, EachPoleVertexServesOneTriangleAtItsMiddle) {
    const EquirectSphere e(1.0f, GetParam());
    std::vector<int> uses(e.vertexCount(), 0);
    int poleTriangles = 0;
    for (std::uint32_t t = 0; t < e.triangleCount(); ++t) {
        const std::uint32_t* c = &e.indices()[3 * t];
        for (int i = 0; i < 3; ++i) {
            if (!isPole(e, c[i])) {
                continue;
            }
            ++poleTriangles;
            ++uses[c[i]];
            const float middle = (u(e, c[(i + 1) % 3]) + u(e, c[(i + 2) % 3])) * 0.5f;
            EXPECT_EQ(u(e, c[i]), middle) << "triangle " << t;
        }
    }
    // Five triangles meet at each pole, whatever the level.
    EXPECT_EQ(poleTriangles, 10);
    for (std::uint32_t k = 0; k < e.vertexCount(); ++k) {
        if (isPole(e, k)) {
            EXPECT_EQ(uses[k], 1) << k;
        }
    }
}

TEST_P(EquirectAtLevel, SizesAreTheBuildsCounts) {
    const EquirectSphere e(1.0f, GetParam());
    const BuildSizes sizes = equirectSizes(GetParam());
    EXPECT_EQ(sizes.vertices, e.vertexCount());
    EXPECT_EQ(sizes.triangles, e.triangleCount());
    EXPECT_EQ(sizes.indices, e.indexCount());
    EXPECT_EQ(sizes.triangles, 20u * GetParam() * GetParam());
}

// The counts come from the signs of the normals alone, not from the mapping: every level to 60,
// where the grid's points fall on the seam meridian or beside it every other level, and some far
// larger ones. The peak is the heap the mapping holds at most, measured.
TEST(EquirectSphere, SizesAreTheMappingsOwnAtEveryLevelTo60AndBeyond) {
    std::vector<int> levels;
    for (int level = 1; level <= 60; ++level) {
        levels.push_back(level);
    }
    for (int level : {99, 128, 255, 256, 301, 512, 1000}) {
        levels.push_back(level);
    }
    for (int level : levels) {
        const BuildSizes sizes = equirectSizes(level);
        const std::uint64_t before = liveHeapBytes();
        startMeasuringHeap();
        const EquirectSphere e(1.0f, level);
        const std::uint64_t peak = peakHeapBytes() - before;
        ASSERT_EQ(sizes.vertices, e.vertexCount()) << "level " << level;
        EXPECT_EQ(sizes.indices, e.indexCount()) << "level " << level;
        EXPECT_EQ(sizes.triangles, e.triangleCount()) << "level " << level;
        EXPECT_EQ(sizes.peakBytes, peak) << "level " << level;
        EXPECT_LE(sizes.peakBytes, equirectPeakBound(level)) << "level " << level;
    }
}

// One sphere built again and again, for a caller that builds many: each build gives a fresh
// one's arrays bit for bit, whatever came before it (larger, smaller, another radius, with and
// without the interleaved array), and a build that fits the room kept allocates nothing.
TEST(EquirectSphere, BuildsAgainIntoItsArraysAsAFreshOneWould) {
    struct Step {
        int level;
        float radius;
        bool interleaved;
    };
    const Step steps[] = {{8, 1.0f, true},  {3, 2.5f, false},  {8, 1.0f, false}, {1, 0.5f, true},
                          {31, 1.0f, true}, {31, 3.0f, false}, {4, 1.0f, true},  {2, 1.0f, false}};
    const auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    EquirectSphere kept;
    for (const Step& step : steps) {
        const BuildLayout layout(step.level, true);
        kept.build(layout, step.radius, step.interleaved);
        const EquirectSphere fresh(step.radius, step.level, step.interleaved);
        const std::string at = "level " + std::to_string(step.level);
        EXPECT_TRUE(same(kept.positions(), fresh.positions())) << at;
        EXPECT_TRUE(same(kept.normals(), fresh.normals())) << at;
        EXPECT_TRUE(same(kept.texCoords(), fresh.texCoords())) << at;
        EXPECT_TRUE(same(kept.indices(), fresh.indices())) << at;
        EXPECT_TRUE(same(kept.interleaved(), fresh.interleaved())) << at;
        EXPECT_EQ(kept.smoothVertexCount(), fresh.smoothVertexCount()) << at;
    }
    // Only the smooth build's own scratch: as many allocations as it takes into arrays of ours.
    const BuildLayout layout(16, true);
    const BuildSizes sizes = layout.sizes();
    std::vector<float> positions(3 * sizes.vertices);
    std::vector<float> normals(3 * sizes.vertices);
    std::vector<std::uint32_t> indices(sizes.indices);
    startCountingAllocations();
    buildInto(layout, 1.0f, 0, layout.rowCount(),
              {positions.data(), normals.data(), nullptr, nullptr, indices.data()});
    const int buildAllocations = stopCountingAllocations();
    startCountingAllocations();
    kept.build(layout, 1.0f, true);
    EXPECT_EQ(stopCountingAllocations(), buildAllocations);
    kept.release();
    EXPECT_EQ(kept.vertexCount(), 0u);
    EXPECT_EQ(kept.positions().capacity(), 0u);
}

TEST(EquirectSphere, SeamCopiesAreFew) {
    for (int level : {3, 50, 301}) {
        const EquirectSphere one(1.0f, level);
        // The seam meridian crosses a line of about 3 n triangles: copies grow with n, not n^2.
        EXPECT_LE(one.vertexCount() - one.smoothVertexCount(), std::uint32_t(8 * level + 8));
        EXPECT_GT(one.vertexCount(), one.smoothVertexCount());
    }
}

TEST(EquirectSphere, LevelBelowOneIsLevelOneAndAFlatBuildGivesNothing) {
    EXPECT_EQ(EquirectSphere(1.0f, 0).texCoords(), EquirectSphere(1.0f, 1).texCoords());
    EXPECT_EQ(equirectSizes(-3).vertices, equirectSizes(1).vertices);
    EXPECT_EQ(equirectSizes(maxSubdivision + 1).vertices, 0u);
    EXPECT_EQ(equirectSizes(maxSubdivision + 1).peakBytes, 0u);
    EXPECT_EQ(equirectPeakBound(maxSubdivision + 1), 0u);
    EXPECT_EQ(equirectSizes(0).peakBytes, equirectSizes(1).peakBytes);
    const EquirectSphere flat(Icosphere(1.0f, 3, false));
    EXPECT_EQ(flat.vertexCount(), 0u);
    EXPECT_EQ(flat.indexCount(), 0u);
}

} // namespace

} // namespace icosphere
