// liesOnSeam tests only the segments whose box can hold the point, box first. These tests hold
// it to the plain test (every segment in order, distance first, then box) over points chosen to
// catch a segment left out: dense lattices, points on and beside every segment, the borders of
// the grid that picks the segments, and values no build makes.
#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace icosphere {

namespace {

bool plainLiesOnSeam(float s, float t) {
    for (const auto& segment : seamSegments) {
        const float s1 = segment[0];
        const float t1 = segment[1];
        const float s2 = segment[2];
        const float t2 = segment[3];
        const float d = (t - t1) * (s2 - s1) - (t2 - t1) * (s - s1);
        if (d > 1e-4f || d < -1e-4f) {
            continue;
        }
        if ((s > s1 && s > s2) || (s < s1 && s < s2) || (t > t1 && t > t2) || (t < t1 && t < t2)) {
            continue;
        }
        return true;
    }
    return false;
}

struct Disagreement {
    std::size_t count = 0;
    std::string first;
};

Disagreement compare(const std::vector<Vec2>& points) {
    Disagreement result;
    for (const Vec2& p : points) {
        if (liesOnSeam(p.x, p.y) != plainLiesOnSeam(p.x, p.y)) {
            if (result.count++ == 0) {
                result.first = std::to_string(p.x) + ", " + std::to_string(p.y);
            }
        }
    }
    return result;
}

std::vector<Vec2> lattice(float from, float to, int steps) {
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            points.push_back({from + (to - from) * float(i) / float(steps),
                              from + (to - from) * float(j) / float(steps)});
        }
    }
    return points;
}

// Along each segment (a little beyond its ends too) and shifted across it, in t and in s, by
// steps that cross the 1e-4 band on either side, with each point's float neighbours.
std::vector<Vec2> alongTheSegments() {
    std::vector<Vec2> points;
    for (const auto& segment : seamSegments) {
        for (int i = -10; i <= 510; ++i) {
            const float f = float(i) / 500.0f;
            const float s = (segment[2] - segment[0]) * f + segment[0];
            const float t = (segment[3] - segment[1]) * f + segment[1];
            for (int k = -30; k <= 30; ++k) {
                const float shift = float(k) * 6e-5f;
                for (const Vec2& p : {Vec2{s, t + shift}, Vec2{s + shift, t}}) {
                    points.push_back(p);
                    points.push_back({std::nextafter(p.x, 2.0f), std::nextafter(p.y, -1.0f)});
                    points.push_back({std::nextafter(p.x, -1.0f), std::nextafter(p.y, 2.0f)});
                }
            }
        }
    }
    return points;
}

// Multiples of an eighth of a texture step, where the segment-picking grid has its borders,
// and their float neighbours on either side.
std::vector<Vec2> gridBorders() {
    std::vector<float> ss;
    std::vector<float> ts;
    for (int i = -2; i <= 12 * 8 + 2; ++i) {
        const float s = float(i) * (textureStepS / 8.0f);
        ss.insert(ss.end(), {std::nextafter(s, -1.0f), s, std::nextafter(s, 2.0f)});
    }
    for (int i = -2; i <= 4 * 8 + 2; ++i) {
        const float t = float(i) * (textureStepT / 8.0f);
        ts.insert(ts.end(), {std::nextafter(t, -1.0f), t, std::nextafter(t, 2.0f)});
    }
    std::vector<Vec2> points;
    for (const float s : ss) {
        for (const float t : ts) {
            points.push_back({s, t});
        }
    }
    return points;
}

std::vector<Vec2> unusualValues() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float values[] = {nan,   inf,  -inf,  1e30f,  -1e30f, -0.0f, 0.0f, tiny,
                            -tiny, 1.0f, 1.09f, -0.01f, 0.5f,   2.0f,  1e-4f};
    std::vector<Vec2> points;
    for (const float s : values) {
        for (const float t : values) {
            points.push_back({s, t});
        }
    }
    return points;
}

// The texture coordinates that smooth builds actually produce.
std::vector<Vec2> smoothBuildPoints() {
    std::vector<Vec2> points;
    for (int level = 2; level <= 40; ++level) {
        const Icosphere sphere(1.0f, level, true);
        const auto& tex = sphere.texCoords();
        for (std::size_t i = 0; i + 1 < tex.size(); i += 2) {
            points.push_back({tex[i], tex[i + 1]});
        }
    }
    return points;
}

struct PointSet {
    const char* name;
    std::vector<Vec2> (*make)();
};

std::ostream& operator<<(std::ostream& out, const PointSet& set) {
    return out << set.name;
}

const PointSet pointSets[] = {
    {"DenseLatticeOverTheTexture", [] { return lattice(-0.05f, 1.05f, 1100); }},
    {"AlongAndBesideEverySegment", alongTheSegments},
    {"BordersOfTheSegmentGrid", gridBorders},
    {"UnusualValues", unusualValues},
    {"SmoothBuildPoints", smoothBuildPoints},
};

class SeamFastPath : public ::testing::TestWithParam<PointSet> {};

TEST_P(SeamFastPath, AgreesWithThePlainTest) {
    const std::vector<Vec2> points = GetParam().make();
    const Disagreement result = compare(points);
    EXPECT_EQ(result.count, 0u) << "first at (" << result.first << ") of " << points.size();
}

INSTANTIATE_TEST_SUITE_P(Points, SeamFastPath, ::testing::ValuesIn(pointSets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace icosphere
