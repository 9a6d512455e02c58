/*
 * Checks how a font description in text form becomes glyph, kerning and metric tables, and how
 * texture coordinates and lookups follow from them. Table-driven cases parse into a font that
 * already holds old entries and compare whole tables as plain integer rows, so a leftover or extra
 * record fails just like a wrong value. Separate tests cover the length limit, null text,
 * reciprocals, coordinate arithmetic and missing entries. The last group parses the built-in
 * description, computes its coordinates and holds the result against the atlas pixels. Coordinates
 * come from the records and reciprocals a parse stores, so computeTexCoords is called after
 * parseDescription.
 */
#include "FontData.h"
#include "TextFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// id, x, y, width, height, xoffset, yoffset, xadvance, page
using GlyphRow = std::array<int, 9>;
using KerningRow = std::array<int, 3>; // first, second, amount

// Rows come out in the table's own iteration order, ascending by id, so expected lists must be
// written in that order too. Texture coordinates are left out; the tests check them separately.
std::vector<GlyphRow> glyphRows(const TextFont& font) {
    std::vector<GlyphRow> rows;
    for (const auto& entry : font.glyphs) {
        const GlyphRecord& g = entry.second;
        rows.push_back(
            {entry.first, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance, g.page});
    }
    return rows;
}

// Rows are ordered by first id, then by second, both compared as signed numbers: (-1, 5) precedes
// (1, -2), which precedes (1, -1).
std::vector<KerningRow> kerningRows(const TextFont& font) {
    std::vector<KerningRow> rows;
    for (const auto& entry : font.kerning) {
        rows.push_back({entry.first.first, entry.first.second, entry.second});
    }
    return rows;
}

// Metrics a description may leave alone; a parse must not touch those it has no line for.
constexpr std::int16_t oldLineHeight = 1;
constexpr std::int16_t oldBase = 2;
constexpr std::int16_t oldScaleW = 3;
constexpr std::int16_t oldScaleH = 4;

// Starting point for tests of what a parse clears and what it keeps. Id 300 and the pair (300,
// 301) occur in no description here, so if either survives a parse it shows up as an unexpected
// row.
TextFont fontWithOldTables() {
    TextFont font;
    font.lineHeight = oldLineHeight;
    font.base = oldBase;
    font.scaleW = oldScaleW;
    font.scaleH = oldScaleH;
    font.invScaleW = 0.5f;
    font.invScaleH = 0.25f;
    font.glyphs[300].x = 9;
    font.kerning[{300, 301}] = 9;
    return font;
}

// One description and the complete state expected after parsing it. The glyph and kerning lists
// name every entry, in table order, and metrics the description does not set must be given their
// old values.
struct ParseCase {
    const char* name;
    std::string description;
    std::vector<GlyphRow> glyphs;
    std::vector<KerningRow> kerning;
    std::array<int, 4> metrics; // lineHeight, base, scaleW, scaleH
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the whole
// structure.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::array<int, 4> oldMetrics = {oldLineHeight, oldBase, oldScaleW, oldScaleH};

class ParseDescription : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDescription, FillsTheTables) {
    const ParseCase& c = GetParam();
    TextFont font = fontWithOldTables();
    // The size is passed along with the data, so a NUL byte inside a description counts as an
    // ordinary byte and does not end the text.
    font.parseDescription(c.description.data(), c.description.size());
    EXPECT_EQ(glyphRows(font), c.glyphs);
    EXPECT_EQ(kerningRows(font), c.kerning);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ((std::array<int, 4>{font.lineHeight, font.base, font.scaleW, font.scaleH}),
              c.metrics);
    // Texture coordinates wait for computeTexCoords.
    for (const auto& entry : font.glyphs) {
        EXPECT_EQ(entry.second.texRight, 0.0f) << "id " << entry.first;
        EXPECT_EQ(entry.second.texBottom, 0.0f) << "id " << entry.first;
    }
}

// Fields a line does not name are expected as zero. In KeysBeforeIdFillIdZero, x=4 and y=5 come
// before any id and go to record 0, then id=9 switches to record 9, which gets only width=6. In
// MalformedAndOutOfRangeValues, 40000 and -40000 are clamped to 32767 and -32768, abc reads as 0
// and 7q as 7. The NUL case needs its explicit length of 31, since building the string from the
// literal alone would stop at the NUL.
const ParseCase parseCases[] = {
    {"EmptyDescription", "", {}, {}, oldMetrics},
    {"OnlyLineFeeds", "\n\n\n", {}, {}, oldMetrics},
    {"LeadingLineFeedAndEmptyLines",
     "\n\ncommon lineHeight=20\n\n\nchar id=65 x=1\n\n",
     {{65, 1, 0, 0, 0, 0, 0, 0, 0}},
     {},
     {20, oldBase, oldScaleW, oldScaleH}},
    {"WhitespaceOnlyLines",
     " \t \r\n\v\f\n\r\nchar id=66 x=2\n",
     {{66, 2, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"LastLineWithoutLineFeed", "char id=67 y=3", {{67, 0, 3, 0, 0, 0, 0, 0, 0}}, {}, oldMetrics},
    {"TagsAreCaseSensitive",
     "Char id=1 x=1\nCHAR id=2 x=2\nchars id=3 count=4\ncharx id=4\nchar id=5 width=9\n",
     {{5, 0, 0, 9, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"OtherTagsIgnored",
     "info face=\"Courier New\" size=20 padding=0,0,0,0\npage id=3 file=\"a.png\"\n"
     "Common lineHeight=9\nKerning first=1 second=2 amount=3\n",
     {},
     {},
     oldMetrics},
    {"UpperCaseIdKeyIgnored",
     "char id=7 ID=8 X=5 x=3\n",
     {{7, 3, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"KeysBeforeIdFillIdZero",
     "char x=4 y=5 id=9 width=6\n",
     {{0, 4, 5, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 6, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"CurrentIdRestartsAtZeroEveryLine",
     "char id=11 x=1\nchar y=2\n",
     {{0, 0, 2, 0, 0, 0, 0, 0, 0}, {11, 1, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"RepeatedIdReplacesTheRecord",
     "char id=10 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=8\n"
     "char id=10 height=9\n",
     {{10, 0, 0, 0, 9, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"IdTwiceOnOneLineResets",
     "char id=12 x=1 id=12 y=2\n",
     {{12, 0, 2, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"AllFieldsAndNegativeValues",
     "char id=-3 x=1 y=2 width=3 height=4 xoffset=-5 yoffset=6 xadvance=-7 page=1 chnl=15\n",
     {{-3, 1, 2, 3, 4, -5, 6, -7, 1}},
     {},
     oldMetrics},
    {"UnknownKeysCreateNoRecord", "char chnl=15 pages=2\n", {}, {}, oldMetrics},
    {"SecondEqualsSignEndsTheValue",
     "char id=13 x=1=2\n",
     {{13, 1, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"LeadingEqualsWordIsIgnoredKey",
     "char id=14 =5 x=6\n",
     {{14, 6, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"KeyWithoutValueReadsZero",
     "char id=15 x=5 x\n",
     {{15, 0, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"MalformedAndOutOfRangeValues",
     "char id=16 x=40000 y=-40000 width=abc height=7q\n",
     {{16, 32767, -32768, 0, 7, 0, 0, 0, 0}},
     {},
     oldMetrics},
    {"KerningMissingIdsUseZero",
     "kerning second=66 amount=-2\nkerning first=65 amount=3\nkerning amount=1\n",
     {},
     {{0, 0, 1}, {0, 66, -2}, {65, 0, 3}},
     oldMetrics},
    {"KerningWithoutAmountAddsNothing", "kerning first=65 second=66\n", {}, {}, oldMetrics},
    {"KerningPendingPairRestartsEveryLine",
     "kerning first=1 second=2\nkerning amount=5\n",
     {},
     {{0, 0, 5}},
     oldMetrics},
    {"KerningRepeatedPairKeepsLast",
     "kerning first=65 second=66 amount=1\nkerning first=65 second=66 amount=-4\n",
     {},
     {{65, 66, -4}},
     oldMetrics},
    {"KerningAmountUsesThePairSoFar",
     "kerning first=1 second=2 amount=3 second=4 amount=5\n",
     {},
     {{1, 2, 3}, {1, 4, 5}},
     oldMetrics},
    {"KerningOrderedSigned",
     "kerning first=1 second=-1 amount=1\nkerning first=-1 second=5 amount=2\n"
     "kerning first=1 second=-2 amount=3\n",
     {},
     {{-1, 5, 2}, {1, -2, 3}, {1, -1, 1}},
     oldMetrics},
    {"CommonLineSetsOnlyItsKeys",
     "common base=7 pages=1 packed=0\n",
     {},
     {},
     {oldLineHeight, 7, oldScaleW, oldScaleH}},
    {"CrLfLineEnds",
     "\r\ncommon lineHeight=20 base=15 scaleW=256 scaleH=80\r\n\r\nchar id=65 x=95 y=40\r\n"
     "kerning first=65 second=86 amount=-1\r\n",
     {{65, 95, 40, 0, 0, 0, 0, 0, 0}},
     {{65, 86, -1}},
     {20, 15, 256, 80}},
    {"NulByteInsideALine",
     std::string("char id=17 x=1\0 y=2\nchar id=18\n", 31),
     {{17, 1, 2, 0, 0, 0, 0, 0, 0}, {18, 0, 0, 0, 0, 0, 0, 0, 0}},
     {},
     oldMetrics},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseDescription, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(ParseDescription, ReadsOnlyLengthBytes) {
    const char text[] = "char id=20 x=1\nchar id=21 x=2\n";
    TextFont font;
    // The length is 23: 15 bytes for the first line with its line feed and 8 for "char id=". The
    // digits 21 follow directly in memory, so a parser that reads past the length would create
    // record 21.
    font.parseDescription(text, std::strlen("char id=20 x=1\nchar id="));
    // The cut line is "char id=", which resets id 0, not 21.
    EXPECT_EQ(glyphRows(font),
              (std::vector<GlyphRow>{{0, 0, 0, 0, 0, 0, 0, 0, 0}, {20, 1, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST(ParseDescription, NullTextEmptiesTheTables) {
    TextFont font = fontWithOldTables();
    // Null text with length 0 still clears both tables, while the metrics stay, as with an empty
    // description.
    font.parseDescription(nullptr, 0);
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_TRUE(font.kerning.empty());
    EXPECT_EQ(font.base, oldBase);
}

TEST(ParseDescription, ScaleKeysSetReciprocals) {
    TextFont font;
    const std::string description = "common scaleW=128 scaleH=3";
    font.parseDescription(description.data(), description.size());
    EXPECT_EQ(font.scaleW, 128);
    // 1/128 is a power of two and therefore exact; 1/3 below is not, so it is compared with the
    // same float division.
    EXPECT_EQ(font.invScaleW, 0.0078125f);
    EXPECT_EQ(font.scaleH, 3);
    EXPECT_EQ(font.invScaleH, 1.0f / 3.0f);
}

TEST(ComputeTexCoords, MultipliesByTheStoredReciprocals) {
    TextFont font;
    // 1/3 is inexact, so x * (1/3) and x / 3 differ for some x; the stored reciprocal is used.
    const std::string description = "common scaleW=3 scaleH=3\nchar id=1 x=5 y=7 width=2 height=3";
    font.parseDescription(description.data(), description.size());
    font.computeTexCoords();
    const float third = 1.0f / 3.0f;
    const GlyphRecord g = font.glyphAt(1);
    EXPECT_EQ(g.texLeft, 5.0f * third);
    EXPECT_EQ(g.texTop, 7.0f * third);
    // Right and bottom edges add the size before scaling: (5 + 2) x 1/3 here, (7 + 3) x 1/3 below.
    EXPECT_EQ(g.texRight, 7.0f * third);
    EXPECT_EQ(g.texBottom, 10.0f * third);
    // Guards the test's premise: if the product and the quotient were equal for 5, the checks
    // above could not tell the two ways apart.
    ASSERT_NE(5.0f * third, 5.0f / 3.0f) << "pick x where the two ways differ";
}

TEST(ComputeTexCoords, SumsDoNotWrapAtSixteenBits) {
    TextFont font;
    const std::string description =
        "common scaleW=1 scaleH=1\nchar id=1 x=32767 y=32767 width=1 height=32767";
    font.parseDescription(description.data(), description.size());
    font.computeTexCoords();
    const GlyphRecord g = font.glyphAt(1);
    // With both scales 1 the coordinates are the plain sums, 32767 + 1 and 32767 + 32767. Kept in
    // 16 bits they would wrap to -32768 and -2; as floats both are exact.
    EXPECT_EQ(g.texRight, 32768.0f);
    EXPECT_EQ(g.texBottom, 65534.0f);
}

TEST(ComputeTexCoords, ReplacesEarlierValues) {
    TextFont font;
    font.glyphs[1].x = 64;
    font.glyphs[1].texLeft = 9.0f;
    font.invScaleW = 1.0f / 256.0f;
    font.computeTexCoords();
    // 64 x 1/256 = 0.25 must replace the stale 9. Record and reciprocal are set by hand, so no
    // parse is involved.
    EXPECT_EQ(font.glyphAt(1).texLeft, 0.25f);
}

TEST(Lookups, MissingEntriesAreZero) {
    TextFont font;
    font.glyphs[65].xadvance = 10;
    font.glyphs[65].texRight = 0.5f;
    font.kerning[{65, 86}] = -2;
    EXPECT_EQ(font.glyphAt(65).xadvance, 10);
    EXPECT_EQ(font.glyphAt(65).texRight, 0.5f);
    EXPECT_EQ(font.kerningAmount(65, 86), -2);
    // A pair is ordered: the amount stored for 65 then 86 does not apply to 86 then 65.
    EXPECT_EQ(font.kerningAmount(86, 65), 0);

    const GlyphRecord missing = font.glyphAt(66);
    const GlyphRecord zero;
    // Comparing the bytes with a default record covers all fields at once, texture coordinates
    // included.
    EXPECT_EQ(std::memcmp(&missing, &zero, sizeof zero), 0);
    // Ids beyond 16 bits do not wrap onto a stored one.
    EXPECT_EQ(font.glyphAt(65 + 65536).xadvance, 0);
    // 65 + 65536 cut to 16 bits would be 65 again and would find the stored pair.
    EXPECT_EQ(font.kerningAmount(65 + 65536, 86), 0);
    EXPECT_TRUE(font.glyphs.count(66) == 0) << "a lookup must not create a record";
}

// Each test gets a freshly parsed built-in font. The parse comes first because the coordinates are
// computed from its glyph records and reciprocals.
class BuiltInFont : public ::testing::Test {
protected:
    void SetUp() override {
        font.parseDescription(fontDescription, fontDescriptionLength);
        font.computeTexCoords();
    }
    TextFont font;
};

TEST_F(BuiltInFont, HeaderAndTables) {
    // The stored length leaves out the terminator, and the description holds no NUL before its
    // end.
    EXPECT_EQ(fontDescriptionLength, std::strlen(fontDescription));
    // 95 ids from 32 to 126 plus 96 from 160 to 255.
    EXPECT_EQ(font.glyphs.size(), 191u);
    EXPECT_TRUE(font.kerning.empty());
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.base, 15);
    EXPECT_EQ(font.scaleW, 256);
    EXPECT_EQ(font.scaleH, 80);
    EXPECT_EQ(font.invScaleW, 0.00390625f);
    EXPECT_EQ(font.invScaleH, 1.0f / 80.0f);
    // The description's scale must equal the atlas size, or coordinates scaled by its reciprocals
    // would point at the wrong texels.
    EXPECT_EQ(font.scaleW, fontAtlasWidth);
    EXPECT_EQ(font.scaleH, fontAtlasHeight);
}

TEST_F(BuiltInFont, IdsAreAsciiAndLatin1Printables) {
    std::vector<int> ids;
    for (const auto& entry : font.glyphs) {
        ids.push_back(entry.first);
    }
    std::vector<int> expected;
    for (int id = 32; id <= 126; ++id) {
        expected.push_back(id);
    }
    for (int id = 160; id <= 255; ++id) {
        expected.push_back(id);
    }
    // Comparing the lists in order also shows that the table iterates by ascending id and that
    // nothing lies in the gap from 127 to 159.
    EXPECT_EQ(ids, expected);
}

TEST_F(BuiltInFont, MonospacedOnePageInsideTheAtlas) {
    for (const auto& entry : font.glyphs) {
        const GlyphRecord& g = entry.second;
        SCOPED_TRACE("id " + std::to_string(entry.first));
        EXPECT_EQ(g.xadvance, 10);
        EXPECT_EQ(g.page, 0);
        EXPECT_GE(g.width, 1);
        EXPECT_GE(g.height, 1);
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        // Together with the lower bounds on x and y, these limits keep each rectangle inside the
        // atlas, which the ink test below relies on when it indexes its coverage map.
        EXPECT_LE(g.x + g.width, font.scaleW);
        EXPECT_LE(g.y + g.height, font.scaleH);
    }
}

// Spot checks of whole rows, with both ends of the id range, 32 and 255, among them.
TEST_F(BuiltInFont, TellingRows) {
    const std::vector<GlyphRow> rows = glyphRows(font);
    const GlyphRow expected[] = {
        {32, 51, 73, 3, 1, -1, 19, 10, 0},  {48, 36, 41, 6, 11, 2, 4, 10, 0},
        {65, 95, 40, 10, 10, 0, 5, 10, 0},  {103, 158, 28, 8, 11, 1, 7, 10, 0},
        {255, 211, 0, 10, 13, 0, 5, 10, 0},
    };
    for (const GlyphRow& row : expected) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << "id " << row[0];
    }
}

TEST_F(BuiltInFont, TexCoordsOfCapitalA) {
    // From the row x=95, y=40, 10 x 10: 95/256 = 0.37109375, 40/80 = 0.5, 105/256 = 0.41015625 and
    // 50/80 = 0.625.
    const GlyphRecord a = font.glyphAt(65);
    EXPECT_EQ(a.texLeft, 0.37109375f);
    EXPECT_EQ(a.texTop, 0.5f);
    EXPECT_EQ(a.texRight, 0.41015625f);
    EXPECT_EQ(a.texBottom, 0.625f);
}

TEST_F(BuiltInFont, Latin1HasRecordsAndTheGapHasNone) {
    EXPECT_EQ(font.glyphAt(200).xadvance, 10);
    EXPECT_GT(font.glyphAt(200).width, 0);
    // 127 is the first id of the gap between the two printable ranges.
    const GlyphRecord missing = font.glyphAt(127);
    const GlyphRecord zero;
    EXPECT_EQ(std::memcmp(&missing, &zero, sizeof zero), 0);
}

// The atlas and the description belong together: ink only inside glyph rectangles.
TEST_F(BuiltInFont, AtlasInkLiesInsideGlyphRectangles) {
    std::vector<bool> covered(fontAtlasWidth * fontAtlasHeight, false);
    for (const auto& entry : font.glyphs) {
        const GlyphRecord& g = entry.second;
        for (int row = g.y; row < g.y + g.height; ++row) {
            for (int column = g.x; column < g.x + g.width; ++column) {
                // The map is row-major like the atlas: the top left texel of id 65, at column 95
                // of row 40, has index 40 x 256 + 95 = 10335. Where rectangles overlap, a texel is
                // simply marked again.
                covered[row * fontAtlasWidth + column] = true;
            }
        }
    }
    int ink = 0;
    int stray = 0;
    for (int i = 0; i < fontAtlasWidth * fontAtlasHeight; ++i) {
        // Texels are either empty or full, with no grey levels, so testing for 255 below finds all
        // the ink.
        ASSERT_TRUE(fontAtlas[i] == 0 || fontAtlas[i] == 255) << "texel " << i;
        if (fontAtlas[i] == 255) {
            ++ink;
            stray += covered[i] ? 0 : 1;
        }
    }
    // Without this check an entirely blank atlas would pass, as it has no stray ink either.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(stray, 0);
}

} // namespace
