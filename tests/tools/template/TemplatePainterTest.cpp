#include "TemplatePainter.h"
#include "TextFont.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    static Rgb colourAt(TexPoint p) { return painted->at(pixelX(p), pixelY(p)); }

    static RgbImage* painted;
};

RgbImage* TemplatePainting::painted = nullptr;

TEST_F(TemplatePainting, HasTheTextureSize) {
    EXPECT_EQ(painted->width, 1024);
    EXPECT_EQ(painted->height, 512);
    EXPECT_EQ(painted->rgb.size(), 1024u * 512u * 3u);
}

// paintFaces paints face by face over bounding boxes; every pixel must still be the colour of
// the face faceAtPixel names for it, the lowest-numbered where faces share an edge.
TEST(FaceFill, EveryPixelHasTheColourOfTheFaceThatHoldsIt) {
    RgbImage image = makeImage(templateWidth, templateHeight, backgroundColor);
    paintFaces(image);
    long wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int face = faceAtPixel(x, y);
            const Rgb expected = face >= 0 ? faceColors[face] : backgroundColor;
            if (channels(image.at(x, y)) != channels(expected)) {
                ADD_FAILURE_AT(__FILE__, __LINE__) << "pixel (" << x << ", " << y << ")";
                if (++wrong == 5) {
                    return;
                }
            }
        }
    }
}

class FacePainting : public TemplatePainting, public ::testing::WithParamInterface<FaceCase> {};

// Points between the centre (where the number sits) and each corner, well clear of the edges.
TEST_P(FacePainting, CornersHaveTheFaceColour) {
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

// A stand-in font whose digits all use one 3 x 2 glyph with a hole in its top row, taken from the
// middle of an atlas that is inked all around it: ink read from outside the glyph's rectangle
// shows up as extra pixels.
const unsigned char testAtlasPixels[3][5] = {
    {255, 255, 0, 255, 255},
    {255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255},
};
constexpr int glyphInkPixels = 5;

TextFont digitFont() {
    TextFont font;
    for (int id = '0'; id <= '9'; ++id) {
        GlyphRecord g;
        g.x = 1;
        g.width = 3;
        g.height = 2;
        g.xoffset = 1;
        g.yoffset = 4;
        g.xadvance = 4;
        font.glyphs[static_cast<std::int16_t>(id)] = g;
    }
    font.kerning[{'1', '0'}] = -1;
    return font;
}

struct InkBox {
    int count = 0;
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1; // inclusive
    int bottom = -1;
};

InkBox inkAround(const RgbImage& image, int cx, int cy, int radius) {
    InkBox box;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.at(x, y) == inkColor) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

class FaceNumber : public ::testing::TestWithParam<FaceCase> {};

// Numbers only, on a blank image: every inked pixel near the centroid belongs to the number.
TEST_P(FaceNumber, DrawnCentredOnTheFace) {
    const FaceCase& c = GetParam();
    RgbImage image = makeImage(templateWidth, templateHeight, backgroundColor);
    const GlyphAtlas atlas = {&testAtlasPixels[0][0], 5, 3};
    paintFaceNumbers(image, digitFont(), atlas);

    const TexPoint centre = towardCorner(c, 0, 1.0 / 3.0);
    const double cx = centre.s * templateWidth;
    const double cy = centre.t * templateHeight;
    const InkBox box = inkAround(image, static_cast<int>(cx), static_cast<int>(cy), 30);
    const int digits = c.face < 10 ? 1 : 2;
    const int fontWidth = digits == 1 ? 3 : (c.face == 10 ? 6 : 7);
    const int scale = templateNumberScale;

    EXPECT_EQ(box.count, digits * glyphInkPixels * scale * scale);
    EXPECT_EQ(box.right - box.left + 1, fontWidth * scale);
    EXPECT_EQ(box.bottom - box.top + 1, 2 * scale);
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, cx, 1.0);
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, cy, 1.0);
}

INSTANTIATE_TEST_SUITE_P(AllFaces, FaceNumber, ::testing::ValuesIn(faceCases));

// With the program's own font every face carries a number: ink near its centre, inside the face.
TEST_F(TemplatePainting, EveryFaceShowsItsNumberInTheBuiltInFont) {
    for (const FaceCase& c : faceCases) {
        const TexPoint centre = towardCorner(c, 0, 1.0 / 3.0);
        const int cx = pixelX(centre);
        const int cy = pixelY(centre);
        const InkBox box = inkAround(*painted, cx, cy, 30);
        EXPECT_GT(box.count, 10) << "face " << c.face;
        EXPECT_LE(box.right - box.left, 64) << "face " << c.face;
        EXPECT_LE(box.bottom - box.top, 45) << "face " << c.face;
        EXPECT_NEAR((box.left + box.right) / 2.0, cx, 3.0) << "face " << c.face;
        EXPECT_NEAR((box.top + box.bottom) / 2.0, cy, 3.0) << "face " << c.face;
    }
}

} // namespace
