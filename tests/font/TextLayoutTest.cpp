// Glyph placement and measuring without a GL context.
#include "AllocationCounter.h"
#include "FontData.h"
#include "TextFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

// Checks the arithmetic of the text renderer from a parsed description to glyph corners and text
// widths. The description fills the glyph and kerning tables, walkGlyphs moves a 64-bit pen
// through a string, glyphQuad turns a glyph and pen into four vertices, and scaledAdvance turns
// the final pen into an int. Tests on this fixture use the built-in font, while others parse a
// line or two of their own to fix the advances and kerning exactly. The later cases push these
// sums past the range of int.
class BuiltInLayout : public ::testing::Test {
protected:
    void SetUp() override {
        font.parseDescription(fontDescription, fontDescriptionLength);
        // Parsing comes first, because it creates the glyph records that receive the texture
        // coordinates.
        font.computeTexCoords();
    }
    TextFont font;
};

struct Corners {
    float left, right, bottom, top;
};

// Relies on the strip order: vertex 0 is top-left, 1 bottom-left and 2 top-right. Vertex 3 is not
// read here; CoversItsBox compares it separately.
Corners cornersOf(const GlyphQuad& q) {
    return {q.vertices[0][0], q.vertices[2][0], q.vertices[1][1], q.vertices[0][1]};
}

struct QuadCase {
    const char* name;
    int id;
    Corners corners;
};

void PrintTo(const QuadCase& c, std::ostream* os) {
    *os << c.name;
}

class GlyphQuadAtPenZero : public BuiltInLayout, public ::testing::WithParamInterface<QuadCase> {};

TEST_P(GlyphQuadAtPenZero, CoversItsBox) {
    const QuadCase& c = GetParam();
    const GlyphRecord g = font.glyphAt(c.id);
    const GlyphQuad q = glyphQuad(g, 0, 0, font.base);
    const Corners got = cornersOf(q);
    EXPECT_EQ(got.left, c.corners.left);
    EXPECT_EQ(got.right, c.corners.right);
    EXPECT_EQ(got.bottom, c.corners.bottom);
    EXPECT_EQ(got.top, c.corners.top);

    // Strip order top-left, bottom-left, top-right, bottom-right, texture top at the quad top.
    const float expected[4][5] = {
        {c.corners.left, c.corners.top, 0.0f, g.texLeft, g.texTop},
        {c.corners.left, c.corners.bottom, 0.0f, g.texLeft, g.texBottom},
        {c.corners.right, c.corners.top, 0.0f, g.texRight, g.texTop},
        {c.corners.right, c.corners.bottom, 0.0f, g.texRight, g.texBottom},
    };
    for (int v = 0; v < 4; ++v) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(q.vertices[v][i], expected[v][i]) << "vertex " << v << " component " << i;
        }
    }
}

// Heights are measured up from the baseline with a base of 15. SmallG has its top at 8 and reaches
// 3 below the baseline. A missing glyph has an all-zero record, so its top and bottom both fall on
// 15 and the quad has no area.
const QuadCase quadCases[] = {
    {"CapitalA", 65, {0, 10, 0, 10}},
    {"SmallG", 103, {1, 9, -3, 8}},
    {"Space", 32, {-1, 2, -5, -4}},
    {"Missing", 127, {0, 0, 15, 15}},
};

INSTANTIATE_TEST_SUITE_P(BuiltIn, GlyphQuadAtPenZero, ::testing::ValuesIn(quadCases),
                         [](const ::testing::TestParamInfo<QuadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GlyphQuad, PenAndKerningMoveItAlong) {
    GlyphRecord g;
    g.xoffset = 2;
    g.width = 5;
    g.yoffset = 3;
    g.height = 4;
    // Left is 20 - 3 + 2 = 19 and right 19 + 5 = 24. Top is 12 - 3 = 9 and bottom 9 - 4 = 5.
    const Corners c = cornersOf(glyphQuad(g, 20, -3, 12));
    EXPECT_EQ(c.left, 19.0f);
    EXPECT_EQ(c.right, 24.0f);
    EXPECT_EQ(c.top, 9.0f);
    EXPECT_EQ(c.bottom, 5.0f);
}

struct RoundCase {
    const char* name;
    float in;
    float out;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundPen : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundPen, TruncatesHalfUpTowardZero) {
    const float got = roundPenCoordinate(GetParam().in);
    EXPECT_EQ(got, GetParam().out);
    // Adding a half to -0.7 gives -0.2, which truncates to negative zero in floating point.
    // EXPECT_EQ treats both zeros as equal, so the sign bit is tested too.
    EXPECT_FALSE(std::signbit(got) && got == 0.0f) << "zero comes out positive, as from an int";
}

// The half is added before truncating, so -1.5 becomes -1.0 and -2.25 becomes -1.75, and both end
// at -1. BeyondInt would not survive a detour through int.
const RoundCase roundCases[] = {
    {"OneAndAHalf", 1.5f, 2.0f},
    {"JustBelowHalf", 1.49f, 1.0f},
    {"SmallNegativeGoesToZero", -0.7f, 0.0f},
    {"MinusHalf", -0.5f, 0.0f},
    {"MinusOneAndAHalf", -1.5f, -1.0f},
    {"MinusTwoAndAQuarter", -2.25f, -1.0f},
    {"Whole", 7.0f, 7.0f},
    {"BeyondInt", 1e10f, 1e10f},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoundPen, ::testing::ValuesIn(roundCases),
                         [](const ::testing::TestParamInfo<RoundCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ScaledAdvance, RoundsAndClamps) {
    EXPECT_EQ(scaledAdvance(30, 1.5f), 45); // 45.5 truncated
    EXPECT_EQ(scaledAdvance(10, 0.25f), 3); // 2.5 + 0.5
    EXPECT_EQ(scaledAdvance(-7, 1.0f), -6); // toward zero, not down
    // Converting a float outside the int range is undefined in C++, so the result has to be
    // clamped first. NaN compares false with any limit and has its own answer, 0.
    EXPECT_EQ(scaledAdvance(1000, 1e30f), INT_MAX);
    EXPECT_EQ(scaledAdvance(-1000, 1e30f), INT_MIN);
    EXPECT_EQ(scaledAdvance(10, std::nanf("")), 0);
}

TEST_F(BuiltInLayout, Widths) {
    EXPECT_EQ(font.textWidth("0.0 FPS"), 70);
    EXPECT_EQ(font.textWidth("Press SPACE to change the subdivision levels"), 440);
    EXPECT_EQ(font.textWidth(""), 0);
    EXPECT_EQ(font.textWidth(nullptr), 0);
}

TEST_F(BuiltInLayout, MissingGlyphDoesNotAdvance) {
    // The literal is split because a hex escape takes in every hex digit after it, and A is one.
    EXPECT_EQ(font.textWidth("A\x7f"
                             "A"),
              20);
    EXPECT_EQ(font.textWidth("\x7f\x80\x9f"), 0);
}

TEST_F(BuiltInLayout, HighBytesSelectLatin1Glyphs) {
    // 0xE9 is e acute (id 233), 0xFF is y diaeresis (id 255); 0x80..0x9F have no glyph.
    EXPECT_EQ(font.textWidth("\xe9"), 10);
    EXPECT_EQ(font.textWidth("caf\xe9 \xff"), 60);
    EXPECT_EQ(font.textWidth("\x80\x90"), 0);
}

TEST_F(BuiltInLayout, ScaleXAppliesToTheWidth) {
    font.scaleX = 1.5f;
    // 3 * 10 * 1.5 is 45. Below, 10 * 0.25 is 2.5, and the added half makes it 3.
    EXPECT_EQ(font.textWidth("AAA"), 45);
    font.scaleX = 0.25f;
    EXPECT_EQ(font.textWidth("A"), 3);
}

TEST(TextWidth, AddsKerningOfEachPairStartingFromIdZero) {
    TextFont font;
    const std::string description = "char id=65 xadvance=10\nchar id=86 xadvance=11\n"
                                    "kerning first=65 second=86 amount=-2\n"
                                    "kerning first=0 second=86 amount=5\n";
    font.parseDescription(description.data(), description.size());
    // 10 - 2 + 11 = 19. The first glyph is paired with id 0, so VA starts with 5 and gives 5 + 11
    // + 10 = 26; the pair V, A has no entry.
    EXPECT_EQ(font.textWidth("AV"), 19);
    EXPECT_EQ(font.textWidth("VA"), 21 + 5);
    EXPECT_EQ(font.textWidth("V"), 16);
    // A missing glyph still takes part in the pairs around it.
    font.kerning[{127, 65}] = 4;
    // The missing glyph adds no advance, but it counts as the previous id, so the result is 0 + 4
    // + 10 = 14.
    EXPECT_EQ(font.textWidth("\x7f"
                             "A"),
              14);
}

TEST(TextWidth, NegativeAdvanceTruncatesTowardZero) {
    TextFont font;
    const std::string description = "char id=65 xadvance=-7";
    font.parseDescription(description.data(), description.size());
    EXPECT_EQ(font.textWidth("A"), -6);
}

// The largest steps a description can give: 65534 pixels a glyph, which an int sum cannot hold
// past 32,769 glyphs.
struct LongTextCase {
    const char* name;
    // Used both as the advance of A and as the kerning between two As, so each glyph after the
    // first moves the pen by twice this amount.
    int amount;
    int widthOfOverflowingText;
};

void PrintTo(const LongTextCase& c, std::ostream* os) {
    *os << c.name;
}

class LongText : public ::testing::TestWithParam<LongTextCase> {
protected:
    void SetUp() override {
        const std::string a = std::to_string(GetParam().amount);
        const std::string description =
            "char id=65 xadvance=" + a + "\nkerning first=65 second=65 amount=" + a + "\n";
        font.parseDescription(description.data(), description.size());
    }
    TextFont font;
};

TEST_P(LongText, PenSumsPastTheIntRangeAndWidthClamps) {
    // Held in 64 bits so that the expected sums below cannot overflow themselves.
    const std::int64_t amount = GetParam().amount;
    const std::string text(32770, 'A');
    const std::int64_t pen =
        font.walkGlyphs(text.c_str(), [](const GlyphRecord&, std::int64_t, int) {});
    // For 32767 this is 32767 + 32769 * 65534 = 2,147,516,413, just above INT_MAX. The walk must
    // return it unclamped; textWidth does the clamping.
    EXPECT_EQ(pen, amount + 32769 * (2 * amount));
    EXPECT_EQ(font.textWidth(text.c_str()), GetParam().widthOfOverflowingText);
    // One glyph short of the int limit still measures exactly (float rounds it to a multiple of
    // 128 below 2^31, so compare through the same conversion).
    const std::string shorter(32768, 'A');
    // This comes to 2,147,385,345 for the largest advance and -2,147,450,880 for the most
    // negative, and both fit an int.
    const std::int64_t exact = amount + 32767 * (2 * amount);
    EXPECT_EQ(font.textWidth(shorter.c_str()), scaledAdvance(exact, 1.0f));
}

const LongTextCase longTextCases[] = {
    {"LargestAdvance", 32767, INT_MAX},
    {"MostNegativeAdvance", -32768, INT_MIN},
};

INSTANTIATE_TEST_SUITE_P(Cases, LongText, ::testing::ValuesIn(longTextCases),
                         [](const ::testing::TestParamInfo<LongTextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AdvancePen, SaturatesAtTheLimitAndQuadsStayFinite) {
    EXPECT_EQ(advancePen(penLimit - 1, 65534), penLimit);
    EXPECT_EQ(advancePen(-penLimit + 1, -65536), -penLimit);
    // The limit does not stick: a negative step moves the pen back from it as usual.
    EXPECT_EQ(advancePen(penLimit, -65534), penLimit - 65534);
    GlyphRecord g;
    g.xoffset = INT16_MAX;
    g.width = INT16_MAX;
    const GlyphQuad q = glyphQuad(g, penLimit, INT16_MAX + INT16_MAX, 0);
    // The right edge adds kerning 2 * 32767, offset 32767 and width 32767 to the pen. The sum
    // needs 64 bits before it becomes a float.
    EXPECT_EQ(q.vertices[2][0], static_cast<float>(penLimit + 4 * std::int64_t{INT16_MAX}));
}

TEST_F(BuiltInLayout, MeasuringAllocatesNothing) {
    startCountingAllocations();
    // A hundred characters do not fit inside the string object itself, so this has to allocate.
    // Without it, a counter that never counts would pass the test.
    const std::string probe(100, 'x'); // proves the counter sees allocations
    const int probed = stopCountingAllocations();
    startCountingAllocations();
    const int width = font.textWidth("Press SPACE to change the subdivision levels \xe9\x7f");
    const int allocations = stopCountingAllocations();
    ASSERT_GT(probed, 0);
    EXPECT_EQ(allocations, 0);
    // 46 characters have a glyph, 46 * 10 = 460, and 0x7f adds nothing.
    EXPECT_EQ(width, 460);
}

} // namespace
