#include "TemplatePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

namespace {

constexpr double stepS = 93.0 / 1024.0;
constexpr double stepT = 161.0 / 512.0;

struct TexPoint {
    double s;
    double t;
};

// The sphere's base faces with their corners' texture coordinates as (k, m): s = k*S, t = m*T.
struct FaceCase {
    int face;
    int corners[3][2];
};

std::ostream& operator<<(std::ostream& out, const FaceCase& c) {
    return out << "face " << c.face;
}

const FaceCase faceCases[] = {
    {0, {{1, 0}, {0, 1}, {2, 1}}},    {1, {{0, 1}, {1, 2}, {2, 1}}},
    {2, {{2, 1}, {1, 2}, {3, 2}}},    {3, {{1, 2}, {2, 3}, {3, 2}}},
    {4, {{3, 0}, {2, 1}, {4, 1}}},    {5, {{2, 1}, {3, 2}, {4, 1}}},
    {6, {{4, 1}, {3, 2}, {5, 2}}},    {7, {{3, 2}, {4, 3}, {5, 2}}},
    {8, {{5, 0}, {4, 1}, {6, 1}}},    {9, {{4, 1}, {5, 2}, {6, 1}}},
    {10, {{6, 1}, {5, 2}, {7, 2}}},   {11, {{5, 2}, {6, 3}, {7, 2}}},
    {12, {{7, 0}, {6, 1}, {8, 1}}},   {13, {{6, 1}, {7, 2}, {8, 1}}},
    {14, {{8, 1}, {7, 2}, {9, 2}}},   {15, {{7, 2}, {8, 3}, {9, 2}}},
    {16, {{9, 0}, {8, 1}, {10, 1}}},  {17, {{8, 1}, {9, 2}, {10, 1}}},
    {18, {{10, 1}, {9, 2}, {11, 2}}}, {19, {{9, 2}, {10, 3}, {11, 2}}},
};

TexPoint corner(const FaceCase& c, int i) {
    return {c.corners[i][0] * stepS, c.corners[i][1] * stepT};
}

// The point with weight `near` on corner i and the rest shared by the other two.
TexPoint towardCorner(const FaceCase& c, int i, double near) {
    const double far = (1.0 - near) / 2.0;
    TexPoint p = {0.0, 0.0};
    for (int j = 0; j < 3; ++j) {
        const double w = j == i ? near : far;
        p.s += w * corner(c, j).s;
        p.t += w * corner(c, j).t;
    }
    return p;
}

TexPoint midpoint(TexPoint a, TexPoint b) {
    return {(a.s + b.s) / 2.0, (a.t + b.t) / 2.0};
}

// Moves p by `pixels` image pixels toward q.
TexPoint stepToward(TexPoint p, TexPoint q, double pixels) {
    const double dx = (q.s - p.s) * templateWidth;
    const double dy = (q.t - p.t) * templateHeight;
    const double length = std::hypot(dx, dy);
    return {p.s + dx / length * pixels / templateWidth,
            p.t + dy / length * pixels / templateHeight};
}

int pixelX(TexPoint p) {
    return static_cast<int>(std::floor(p.s * templateWidth));
}
int pixelY(TexPoint p) {
    return static_cast<int>(std::floor(p.t * templateHeight));
}

// Compared as tuples so that failures print the channels.
std::tuple<int, int, int> channels(Rgb c) {
    return {c.r, c.g, c.b};
}

class TemplatePainting : public ::testing::Test {
protected:
    static void SetUpTestSuite() { painted = new RgbImage(paintTemplate()); }
    static void TearDownTestSuite() {
        delete painted;
        painted = nullptr;
    }

    static Rgb colourAt(TexPoint p) { return pixelAt(*painted, pixelX(p), pixelY(p)); }

    static RgbImage* painted;
};

RgbImage* TemplatePainting::painted = nullptr;

TEST_F(TemplatePainting, HasTheTextureSize) {
    EXPECT_EQ(painted->width, 1024);
    EXPECT_EQ(painted->height, 512);
    EXPECT_EQ(painted->rgb.size(), 1024u * 512u * 3u);
}

class FacePainting : public TemplatePainting, public ::testing::WithParamInterface<FaceCase> {};

// Points between the centre (where the number sits) and each corner, well clear of the edges.
TEST_P(FacePainting, InteriorNearEachCornerHasTheFaceColour) {
    const FaceCase& c = GetParam();
    for (int i = 0; i < 3; ++i) {
        const TexPoint p = towardCorner(c, i, 0.6);
        SCOPED_TRACE(::testing::Message() << "toward corner " << i << " at pixel (" << pixelX(p)
                                          << ", " << pixelY(p) << ")");
        EXPECT_EQ(faceAtPixel(pixelX(p), pixelY(p)), c.face);
        EXPECT_EQ(channels(colourAt(p)), channels(faceColors[c.face]));
    }
}

// Every edge is drawn as a thin dark line: dark on it, the face's own colour 4 px inside.
TEST_P(FacePainting, EdgesAreThinDarkLines) {
    const FaceCase& c = GetParam();
    const TexPoint centre = towardCorner(c, 0, 1.0 / 3.0);
    for (int i = 0; i < 3; ++i) {
        const TexPoint onEdge = midpoint(corner(c, i), corner(c, (i + 1) % 3));
        SCOPED_TRACE(::testing::Message() << "edge from corner " << i);
        EXPECT_EQ(channels(colourAt(onEdge)), channels(inkColor));
        EXPECT_EQ(channels(colourAt(stepToward(onEdge, centre, 4.0))),
                  channels(faceColors[c.face]));
    }
}

INSTANTIATE_TEST_SUITE_P(AllFaces, FacePainting, ::testing::ValuesIn(faceCases));

struct OutsideCase {
    const char* name;
    TexPoint point;
};

const OutsideCase outsideCases[] = {
    {"LeftOfFirstTopFace", {0.02, 0.05}},
    {"BetweenTwoTopFaces", {2 * stepS, 0.02}},
    {"RightOfLastTopFace", {0.99, 0.1}},
    {"LeftOfFirstBottomFace", {0.05, 0.85}},
    {"RightOfLastBottomFace", {0.995, 0.9}},
    {"BelowTheStrip", {0.5, 0.97}},
    {"LastColumn", {1023.5 / 1024.0, 1.5 * stepT}},
};

class OutsideTheNet : public TemplatePainting, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideTheNet, IsGrey) {
    const TexPoint p = GetParam().point;
    EXPECT_EQ(faceAtPixel(pixelX(p), pixelY(p)), -1);
    EXPECT_EQ(channels(colourAt(p)), channels(backgroundColor));
}

INSTANTIATE_TEST_SUITE_P(Points, OutsideTheNet, ::testing::ValuesIn(outsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
