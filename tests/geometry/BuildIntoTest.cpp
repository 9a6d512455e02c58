// buildInto against the model: ranges of rows written in any order, from several threads, into
// the caller's buffers, give the model's arrays; a range writes its own part and nothing else.
#include <icosphere/BuildInto.h>
#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace icosphere {

namespace {

struct LevelCase {
    int level;
    bool smooth;
};

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info) {
    return std::string(info.param.smooth ? "Smooth" : "Flat") + std::to_string(info.param.level);
}

struct Range {
    std::uint32_t first, end;
};

// Ranges of 1, 4, 2, 9, 3, ... rows: some within a face, some across two or more.
std::vector<Range> unevenRanges(std::uint32_t rows) {
    const std::uint32_t lengths[] = {1, 4, 2, 9, 3, 27, 5};
    std::vector<Range> ranges;
    for (std::uint32_t first = 0, i = 0; first < rows; ++i) {
        const std::uint32_t end = std::min(rows, first + lengths[i % std::size(lengths)]);
        ranges.push_back({first, end});
        first = end;
    }
    return ranges;
}

// Buffers for a whole build, and the pointers of one range's part of them.
struct WholeBuffers {
    std::vector<float> positions, normals, texCoords, interleaved;
    std::vector<std::uint32_t> indices;

    explicit WholeBuffers(const BuildLayout& layout) {
        const auto vertices = static_cast<std::size_t>(layout.firstVertex(layout.rowCount()));
        positions.resize(3 * vertices);
        normals.resize(3 * vertices);
        texCoords.resize(2 * vertices);
        interleaved.resize(8 * vertices);
        indices.resize(static_cast<std::size_t>(layout.firstIndex(layout.rowCount())));
    }

    MeshBuffers of(const BuildLayout& layout, std::uint32_t row) {
        const auto v = static_cast<std::size_t>(layout.firstVertex(row));
        const auto i = static_cast<std::size_t>(layout.firstIndex(row));
        return {positions.data() + 3 * v, normals.data() + 3 * v, texCoords.data() + 2 * v,
                interleaved.data() + 8 * v, indices.data() + i};
    }
};

template <typename T, typename A, typename B>
bool sameElements(const std::vector<T, A>& a, const std::vector<T, B>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](T x, T y) {
               return std::memcmp(&x, &y, sizeof x) == 0;
           });
}

class BuildIntoLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BuildIntoLevels, RangesInAnyOrderFromThreadsGiveTheModel) {
    const auto [level, smooth] = GetParam();
    const Icosphere sphere(1.5f, level, smooth);
    const BuildLayout layout(level, smooth);
    ASSERT_EQ(layout.firstVertex(layout.rowCount()), sphere.vertexCount());
    ASSERT_EQ(layout.firstIndex(layout.rowCount()), sphere.indexCount());
    WholeBuffers out(layout);
    const std::vector<Range> ranges = unevenRanges(layout.rowCount());
    // Four threads, each taking every fourth range from the last one down.
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t r = ranges.size(); r-- > 0;) {
                if (r % 4 == t) {
                    buildInto(layout, 1.5f, ranges[r].first, ranges[r].end,
                              out.of(layout, ranges[r].first));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(sameElements(out.positions, sphere.positions()));
    EXPECT_TRUE(sameElements(out.normals, sphere.normals()));
    EXPECT_TRUE(sameElements(out.texCoords, sphere.texCoords()));
    EXPECT_TRUE(sameElements(out.interleaved, sphere.interleaved()));
    EXPECT_EQ(out.indices,
              std::vector<std::uint32_t>(sphere.indices().begin(), sphere.indices().end()));
}

// A range in the middle, with only some arrays asked for, into buffers that hold exactly the
// range between guard elements: what is asked for is the model's, the rest stays untouched.
TEST_P(BuildIntoLevels, WritesOnlyItsRangeAndTheArraysAskedFor) {
    const auto [level, smooth] = GetParam();
    const Icosphere sphere(1.5f, level, smooth);
    const BuildLayout layout(level, smooth);
    const std::uint32_t first = layout.rowCount() / 3;
    const std::uint32_t end = std::max(first + 1, 2 * layout.rowCount() / 3 + 1);
    const auto v0 = static_cast<std::size_t>(layout.firstVertex(first));
    const auto v1 = static_cast<std::size_t>(layout.firstVertex(end));
    const auto i0 = static_cast<std::size_t>(layout.firstIndex(first));
    const auto i1 = static_cast<std::size_t>(layout.firstIndex(end));
    constexpr std::size_t guard = 16;
    constexpr float unset = -7.0f;
    std::vector<float> interleaved(8 * (v1 - v0) + 2 * guard, unset);
    std::vector<float> texCoords(2 * (v1 - v0) + 2 * guard, unset);
    std::vector<std::uint32_t> indices(i1 - i0 + 2 * guard, 0xDEADBEEFu);
    MeshBuffers out;
    out.interleaved = interleaved.data() + guard;
    out.texCoords = texCoords.data() + guard;
    out.indices = indices.data() + guard;
    buildInto(layout, 1.5f, first, end, out);

    const auto slice = [](const auto& array, std::size_t from, std::size_t to) {
        return std::vector<typename std::decay_t<decltype(array)>::value_type>(
            array.begin() + static_cast<std::ptrdiff_t>(from),
            array.begin() + static_cast<std::ptrdiff_t>(to));
    };
    const auto inner = [](const auto& array) {
        return std::vector<typename std::decay_t<decltype(array)>::value_type>(
            array.begin() + guard, array.end() - guard);
    };
    EXPECT_EQ(inner(interleaved), slice(sphere.interleaved(), 8 * v0, 8 * v1));
    EXPECT_EQ(inner(texCoords), slice(sphere.texCoords(), 2 * v0, 2 * v1));
    EXPECT_EQ(inner(indices), slice(sphere.indices(), i0, i1));
    for (std::size_t g = 0; g < guard; ++g) {
        EXPECT_EQ(interleaved[g], unset);
        EXPECT_EQ(interleaved[interleaved.size() - 1 - g], unset);
        EXPECT_EQ(texCoords[g], unset);
        EXPECT_EQ(texCoords[texCoords.size() - 1 - g], unset);
        EXPECT_EQ(indices[g], 0xDEADBEEFu);
        EXPECT_EQ(indices[indices.size() - 1 - g], 0xDEADBEEFu);
    }
}

// Level 1 and below, a level in the caches, levels where edge points stop welding next to
// seams (smooth, from 572 on), and one whose rows do not divide by any of the range lengths.
INSTANTIATE_TEST_SUITE_P(Levels, BuildIntoLevels,
                         ::testing::Values(LevelCase{1, false}, LevelCase{1, true},
                                           LevelCase{2, false}, LevelCase{2, true},
                                           LevelCase{17, false}, LevelCase{17, true},
                                           LevelCase{61, false}, LevelCase{61, true},
                                           LevelCase{580, true}),
                         caseName);

TEST(BuildLayout, RowsFollowTheFaces) {
    for (const bool smooth : {false, true}) {
        const BuildLayout layout(5, smooth);
        EXPECT_EQ(layout.rowCount(), 100u);
        EXPECT_EQ(layout.rowsPerFace(), 5u);
        // Face f begins with index 3 n^2 f, row j of it after 3 (j - 1)^2 more.
        EXPECT_EQ(layout.firstIndex(5 * 7), 3u * 25 * 7);
        EXPECT_EQ(layout.firstIndex(5 * 7 + 3), 3u * 25 * 7 + 3 * 9);
        EXPECT_EQ(layout.firstVertex(0), 0u);
        EXPECT_EQ(layout.firstVertex(layout.rowCount()), buildSizes(5, smooth).vertices);
    }
    // Out of range the layout follows buildSizes: level 1 below, nothing above.
    EXPECT_EQ(BuildLayout(-3, true).rowCount(), 20u);
    EXPECT_EQ(BuildLayout(-3, true).firstVertex(20), 22u);
    EXPECT_EQ(BuildLayout(maxSubdivision + 1, false).rowCount(), 0u);
    EXPECT_EQ(BuildLayout(maxSubdivision + 1, true).firstVertex(0), 0u);
}

} // namespace

} // namespace icosphere
