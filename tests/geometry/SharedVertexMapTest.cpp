#include <icosphere/SharedVertexMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace icosphere {

namespace {

// A map over its own texture-coordinate array, as a model's map reads the model's: add() offers
// a key for the next vertex and, when the map takes it, stores the key as that vertex's
// coordinate. Sized for a handful of entries, as a level-1 build leaves it.
class SharedVertexMapTest : public ::testing::Test {
protected:
    void SetUp() override { map.reset(8); }

    std::uint32_t add(TexKey key) {
        const auto next = static_cast<std::uint32_t>(texCoords.size() / 2);
        const std::uint32_t vertex = map.findOrInsert(key, next, texCoords);
        if (vertex == next) {
            texCoords.push_back(key.s);
            texCoords.push_back(key.t);
        }
        return vertex;
    }
    const std::uint32_t* find(TexKey key) const { return map.find(key, texCoords); }

    SharedVertexMap map;
    FloatArray texCoords;
};

TEST(SharedVertexMapEmpty, FindsNothing) {
    const SharedVertexMap map;
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.find({0.5f, 0.5f}, {}), nullptr);
}

TEST_F(SharedVertexMapTest, KeepsTheFirstVertexOfAKey) {
    EXPECT_EQ(add({0.25f, 0.75f}), 0u);
    EXPECT_EQ(add({0.75f, 0.25f}), 1u);
    EXPECT_EQ(add({0.25f, 0.75f}), 0u);
    ASSERT_NE(find({0.25f, 0.75f}), nullptr);
    EXPECT_EQ(*find({0.25f, 0.75f}), 0u);
    EXPECT_EQ(map.size(), 2u);
}

TEST_F(SharedVertexMapTest, NegativeZeroMeetsPositiveZero) {
    EXPECT_EQ(add({-0.0f, 0.5f}), 0u);
    EXPECT_EQ(add({0.0f, 0.5f}), 0u);
    EXPECT_EQ(add({0.5f, 0.0f}), 1u);
    ASSERT_NE(find({0.5f, -0.0f}), nullptr);
    EXPECT_EQ(*find({0.5f, -0.0f}), 1u);
    EXPECT_EQ(map.size(), 2u);
}

TEST_F(SharedVertexMapTest, NaNKeysNeverMatch) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(add({nan, 0.5f}), 0u);
    EXPECT_EQ(add({nan, 0.5f}), 1u);
    EXPECT_EQ(find({nan, 0.5f}), nullptr);
    EXPECT_EQ(map.size(), 2u);
}

TEST_F(SharedVertexMapTest, KeysOutsideTheUnitSquareAreKeptApart) {
    const float inf = std::numeric_limits<float>::infinity();
    const TexKey keys[] = {{-0.5f, 0.5f}, {-7.0f, 0.5f}, {1.5f, 0.5f}, {inf, 0.5f},
                           {0.5f, -inf},  {0.5f, 1e30f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (std::uint32_t v = 0; v < std::size(keys); ++v) {
        EXPECT_EQ(add(keys[v]), v);
    }
    for (std::uint32_t v = 0; v < std::size(keys); ++v) {
        SCOPED_TRACE(v);
        ASSERT_NE(find(keys[v]), nullptr);
        EXPECT_EQ(*find(keys[v]), v);
    }
}

// Far more keys than the map was sized for, some spread, some crowded into one cell by
// differing only in their last bits: it grows and keeps every one.
TEST_F(SharedVertexMapTest, GrowsPastItsSizeAndKeepsEveryKey) {
    std::vector<TexKey> keys;
    for (int i = 0; i < 150; ++i) {
        for (int j = 0; j < 40; ++j) {
            keys.push_back({float(i) / 149.0f, float(j) / 39.0f});
        }
    }
    float s = 0.5f;
    float t = 0.5f;
    for (int i = 0; i < 2000; ++i) {
        s = std::nextafter(s, 1.0f);
        keys.push_back({s, t});
        t = std::nextafter(t, 0.0f);
        keys.push_back({0.5f, t});
    }
    for (std::uint32_t v = 0; v < keys.size(); ++v) {
        ASSERT_EQ(add(keys[v]), v);
    }
    EXPECT_EQ(map.size(), keys.size());
    for (std::uint32_t v = 0; v < keys.size(); ++v) {
        const std::uint32_t* found = find(keys[v]);
        ASSERT_NE(found, nullptr) << v;
        ASSERT_EQ(*found, v);
    }
}

TEST_F(SharedVertexMapTest, ResetEmptiesIt) {
    add({0.25f, 0.25f});
    map.reset(100);
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(find({0.25f, 0.25f}), nullptr);
}

} // namespace

} // namespace icosphere
