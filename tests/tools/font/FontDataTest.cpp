// The committed font data read on its own, without the program's parser: the description's
// line layout and the agreement between its rectangles and the atlas image.
#include "FontData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using KeyValues = std::vector<std::pair<std::string, int>>;

// One non-blank row of the description, split at whitespace. The first word is the tag; the rest
// stay in file order because tests below check that order.
struct Line {
    std::string tag;
    std::vector<std::string> words;
};

// Field order matters: glyphs() and the FixedRow table fill this by position. There is no
// xadvance, page or chnl here; a test below requires one fixed value of each on every char line.
struct Glyph {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
};

const std::vector<std::string> charKeys = {"id",      "x",       "y",        "width", "height",
                                           "xoffset", "yoffset", "xadvance", "page",  "chnl"};

std::string descriptionText() {
    return std::string(fontDescription, fontDescriptionLength);
}

std::vector<Line> descriptionLines() {
    std::vector<Line> lines;
    std::istringstream text(descriptionText());
    std::string row;
    while (std::getline(text, row)) {
        std::istringstream words(row);
        Line line;
        words >> line.tag;
        for (std::string word; words >> word;) {
            line.words.push_back(word);
        }
        // The line feed that opens the text yields an empty first row. Dropping rows without a tag
        // keeps the info line at index 0.
        if (!line.tag.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

KeyValues keyValues(const Line& line) {
    KeyValues values;
    for (const std::string& word : line.words) {
        const std::size_t equals = word.find('=');
        // For "x=51" equals is 1, giving key x and value 51. Without an equals sign npos + 1 wraps
        // to 0, so the whole word goes to stoi, which throws if it does not start with a number.
        // Pass in only lines with numeric values.
        values.emplace_back(word.substr(0, equals), std::stoi(word.substr(equals + 1)));
    }
    return values;
}

std::vector<Line> charLines() {
    std::vector<Line> lines;
    for (const Line& line : descriptionLines()) {
        if (line.tag == "char") {
            lines.push_back(line);
        }
    }
    return lines;
}

std::map<int, Glyph> glyphs() {
    std::map<int, Glyph> result;
    for (const Line& line : charLines()) {
        std::map<std::string, int> values;
        for (const auto& entry : keyValues(line)) {
            values[entry.first] = entry.second;
        }
        // A key missing from the line reads as 0 here, since operator[] inserts a zero for it.
        const Glyph glyph{values["id"],     values["x"],       values["y"],      values["width"],
                          values["height"], values["xoffset"], values["yoffset"]};
        // Of two lines with the same id the later one wins; the test that compares the full id
        // list is what catches duplicates.
        result[glyph.id] = glyph;
    }
    return result;
}

bool inside(const Glyph& g, int column, int row) {
    // Half-open on both axes: x 51 with width 3 covers columns 51 to 53, and 54 is outside.
    return column >= g.x && column < g.x + g.width && row >= g.y && row < g.y + g.height;
}

int inkIn(const Glyph& g) {
    int ink = 0;
    for (int row = g.y; row < g.y + g.height; ++row) {
        for (int column = g.x; column < g.x + g.width; ++column) {
            // One byte per pixel, row after row without padding: column 51 of row 73 is byte 73 *
            // 256 + 51 = 18739.
            ink += fontAtlas[row * fontAtlasWidth + column] != 0 ? 1 : 0;
        }
    }
    return ink;
}

// Two rectangles at least one pixel apart, so linear filtering never picks up a neighbour.
bool apart(const Glyph& a, const Glyph& b) {
    // With x 51 and width 3 the first free column is 54. The strict comparison wants the neighbour
    // to start at 55 or later, which leaves column 54 empty. A gap on one axis is enough.
    return a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y ||
           b.y + b.height < a.y;
}

TEST(FontDescription, StartsAndEndsWithALineFeedAndHoldsNoNul) {
    const std::string text = descriptionText();
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(text.front(), '\n');
    EXPECT_EQ(text.back(), '\n');
    // strlen stops at the first NUL, so the two lengths agree only if none lies inside the text
    // and one follows it.
    EXPECT_EQ(std::strlen(fontDescription), fontDescriptionLength);
}

TEST(FontDescription, LinesComeInFormatOrder) {
    const std::vector<Line> lines = descriptionLines();
    // Four header lines, then 95 characters from 32 to 126 and 96 from 160 to 255. A wrong count
    // stops the test before the indexing below.
    ASSERT_EQ(lines.size(), 4u + 191u);
    EXPECT_EQ(lines[0].tag, "info");
    EXPECT_EQ(lines[1].tag, "common");
    EXPECT_EQ(lines[2].tag, "page");
    EXPECT_EQ(lines[3].tag, "chars");
    for (std::size_t i = 4; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].tag, "char") << "line " << i;
    }
}

TEST(FontDescription, CommonLineGivesTheLineMetricsAndOnePage) {
    const KeyValues expected = {{"lineHeight", 20}, {"base", 15}, {"scaleW", 256},
                                {"scaleH", 80},     {"pages", 1}, {"packed", 0}};
    const KeyValues values = keyValues(descriptionLines().at(1));
    ASSERT_GE(values.size(), expected.size());
    EXPECT_EQ(KeyValues(values.begin(), values.begin() + 6), expected);
    EXPECT_EQ(fontAtlasWidth, 256);
    EXPECT_EQ(fontAtlasHeight, 80);
}

TEST(FontDescription, CharLinesCoverPrintableAsciiAndLatin1InOrder) {
    std::vector<int> expected;
    for (int id = 32; id <= 126; ++id) {
        expected.push_back(id);
    }
    for (int id = 160; id <= 255; ++id) {
        expected.push_back(id);
    }
    std::vector<int> ids;
    for (const Line& line : charLines()) {
        ids.push_back(keyValues(line).at(0).second);
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(keyValues(descriptionLines().at(3)), (KeyValues{{"count", 191}}));
}

TEST(FontDescription, EveryCharLineHasTheKeysInOrderAndIsMonospacedOnPageZero) {
    for (const Line& line : charLines()) {
        const KeyValues values = keyValues(line);
        std::vector<std::string> keys;
        for (const auto& entry : values) {
            keys.push_back(entry.first);
        }
        // This has to be an ASSERT, as the fixed indexes below are valid only once the key list
        // matches.
        ASSERT_EQ(keys, charKeys) << "char " << values.at(0).second;
        EXPECT_EQ(values[7].second, 10) << "xadvance of char " << values[0].second;
        EXPECT_EQ(values[8].second, 0) << "page of char " << values[0].second;
        EXPECT_EQ(values[9].second, 15) << "chnl of char " << values[0].second;
    }
}

struct FixedRow {
    const char* name;
    Glyph glyph;
};

// Found through FixedRow's namespace. Without it GoogleTest would print the raw bytes of the
// struct, including the name pointer.
void PrintTo(const FixedRow& row, std::ostream* out) {
    *out << row.name;
}

class FontFixedRow : public testing::TestWithParam<FixedRow> {};

TEST_P(FontFixedRow, KeepsItsRectangleAndOffsets) {
    const Glyph expected = GetParam().glyph;
    // at() throws for a missing character, so the test fails instead of comparing against a zero
    // glyph.
    const Glyph actual = glyphs().at(expected.id);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.xoffset, expected.xoffset);
    EXPECT_EQ(actual.yoffset, expected.yoffset);
}

INSTANTIATE_TEST_SUITE_P(Rows, FontFixedRow,
                         testing::Values(FixedRow{"Space", {32, 51, 73, 3, 1, -1, 19}},
                                         FixedRow{"DigitZero", {48, 36, 41, 6, 11, 2, 4}},
                                         FixedRow{"CapitalA", {65, 95, 40, 10, 10, 0, 5}},
                                         FixedRow{"SmallG", {103, 158, 28, 8, 11, 1, 7}},
                                         FixedRow{"SmallYDiaeresis", {255, 211, 0, 10, 13, 0, 5}}),
                         [](const testing::TestParamInfo<FixedRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(FontGlyphs, RectanglesLieInsideTheAtlasAndTheLine) {
    for (const auto& [id, g] : glyphs()) {
        EXPECT_GE(g.width, 1) << "char " << id;
        EXPECT_GE(g.height, 1) << "char " << id;
        EXPECT_GE(g.x, 0) << "char " << id;
        EXPECT_GE(g.y, 0) << "char " << id;
        EXPECT_LE(g.x + g.width, fontAtlasWidth) << "char " << id;
        EXPECT_LE(g.y + g.height, fontAtlasHeight) << "char " << id;
        EXPECT_GE(g.yoffset, 0) << "char " << id;
        // 20 is the lineHeight. The space touches the limit exactly, with yoffset 19 and height 1.
        EXPECT_LE(g.yoffset + g.height, 20) << "char " << id;
    }
}

TEST(FontGlyphs, RectanglesKeepAPixelApart) {
    const std::map<int, Glyph> all = glyphs();
    for (auto a = all.begin(); a != all.end(); ++a) {
        for (auto b = std::next(a); b != all.end(); ++b) {
            EXPECT_TRUE(apart(a->second, b->second)) << "chars " << a->first << ", " << b->first;
        }
    }
}

TEST(FontAtlas, HoldsOnlyBackgroundAndInk) {
    for (int i = 0; i < fontAtlasWidth * fontAtlasHeight; ++i) {
        // ASSERT ends the loop at the first bad byte rather than reporting up to 20480 of them.
        ASSERT_TRUE(fontAtlas[i] == 0 || fontAtlas[i] == 255) << "byte " << i;
    }
}

TEST(FontAtlas, InkLiesOnlyInsideGlyphRectangles) {
    const std::map<int, Glyph> all = glyphs();
    for (int row = 0; row < fontAtlasHeight; ++row) {
        for (int column = 0; column < fontAtlasWidth; ++column) {
            if (fontAtlas[row * fontAtlasWidth + column] == 0) {
                continue;
            }
            bool covered = false;
            for (const auto& entry : all) {
                covered = covered || inside(entry.second, column, row);
            }
            EXPECT_TRUE(covered) << "ink at column " << column << ", row " << row;
        }
    }
}

TEST(FontAtlas, OnlyTheSpacesAreBlank) {
    for (const auto& [id, g] : glyphs()) {
        const bool space = id == 32 || id == 160;
        // Comparing two bools fails in both directions: a visible character without ink, or a
        // space (32, or the no-break space 160) with some.
        EXPECT_EQ(inkIn(g) == 0, space) << "char " << id;
    }
}

} // namespace
