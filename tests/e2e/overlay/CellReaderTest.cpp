// The cell reader against synthetic windows drawn from the atlas the way the program draws text.
#include "CellReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using e2e::Rgb;
using e2e::RgbImage;
using overlay::CellReader;
using overlay::Pen;

const Rgb black{0, 0, 0};
const Rgb white{255, 255, 255};
const Rgb yellow{255, 255, 0};

RgbImage filledImage(int width, int height, Rgb colour) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width * height * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set(x, y, colour);
        }
    }
    return image;
}

// A lit, textured surface behind the text: varied colours, none close to white or yellow.
RgbImage sceneImage(int width, int height) {
    RgbImage image = filledImage(width, height, black);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const auto shade = static_cast<uint8_t>(state >> 25); // 0..127
            image.set(x, y,
                      {static_cast<uint8_t>(60 + shade), static_cast<uint8_t>(shade / 2),
                       static_cast<uint8_t>(150 - shade)});
        }
    }
    return image;
}

TEST(CellReaderTest, EveryPrintableGlyphReadsBackAsItself) {
    std::string all;
    for (int id = 32; id <= 126; ++id) {
        all += static_cast<char>(id);
    }
    RgbImage image = filledImage(500, 120, black);
    const CellReader reader;
    for (size_t start = 0, line = 0; start < all.size(); start += 40, ++line) {
        const std::string text = all.substr(start, 40);
        const Pen pen{3, 95 - 20 * static_cast<int>(line)};
        overlay::drawText(image, pen, text, white);
        EXPECT_EQ(reader.read(image, pen, static_cast<int>(text.size()), white), text);
    }
}

// Texts where the overlay puts them in a 500 x 500 window, over what may lie behind them.
struct Placement {
    const char* name;
    std::string text;
    Pen pen;
    Rgb colour;
    bool overScene;
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class PlacementTest : public ::testing::TestWithParam<Placement> {};

TEST_P(PlacementTest, ReadsTheTextBack) {
    const Placement& p = GetParam();
    RgbImage image = p.overScene ? sceneImage(500, 500) : filledImage(500, 500, black);
    overlay::drawText(image, p.pen, p.text, p.colour);
    const CellReader reader;
    EXPECT_EQ(reader.read(image, p.pen, static_cast<int>(p.text.size()), p.colour), p.text);
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, PlacementTest,
    ::testing::Values(
        Placement{"LevelLineAtTheTopEdge", "Subdivision Level: 3", {1, 485}, white, false},
        Placement{"CountLine", "Triangle Count: 180", {1, 465}, white, false},
        // The hint's g hangs below the bottom edge; only its visible rows are compared.
        Placement{"HintClippedAtTheBottomEdge",
                  "Press SPACE to change the subdivision levels",
                  {1, 1},
                  white,
                  false},
        Placement{"OverTheScene", "Triangle Count: 2000", {120, 250}, white, true},
        Placement{"YellowOverTheScene", "1234.5 FPS", {200, 300}, yellow, true},
        // V reaches one column into the next cell.
        Placement{"GlyphSpillingIntoTheNextCell", "VVAVW", {50, 250}, white, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The text one pixel away from where it is read no longer reads: the reader pins the position.
struct Shift {
    const char* name;
    int dx;
    int dy;
};

class ShiftTest : public ::testing::TestWithParam<Shift> {};

TEST_P(ShiftTest, MisplacedTextDoesNotRead) {
    const std::string text = "Subdivision Level: 3";
    RgbImage image = filledImage(500, 500, black);
    overlay::drawText(image, {1 + GetParam().dx, 465 + GetParam().dy}, text, white);
    const CellReader reader;
    EXPECT_NE(reader.read(image, {1, 465}, static_cast<int>(text.size()), white), text);
}

INSTANTIATE_TEST_SUITE_P(Overlay, ShiftTest,
                         ::testing::Values(Shift{"Left", -1, 0}, Shift{"Right", 1, 0},
                                           Shift{"Down", 0, -1}, Shift{"Up", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellReaderTest, TextInAnotherColourReadsAsBlank) {
    RgbImage image = filledImage(500, 500, black);
    overlay::drawText(image, {1, 485}, "Subdivision Level: 3", yellow);
    overlay::drawText(image, {1, 465}, "Triangle Count: 180", white);
    const CellReader reader;
    EXPECT_EQ(reader.read(image, {1, 485}, 20, white), std::string(20, ' '));
    EXPECT_EQ(reader.read(image, {1, 465}, 19, yellow), std::string(19, ' '));
}

TEST(CellReaderTest, ReadsRightAlignedTextOfAnyLengthFromItsEnd) {
    const CellReader reader;
    for (const std::string text : {"0.0 FPS", "59.9 FPS", "12345.6 FPS"}) {
        RgbImage image = filledImage(500, 500, black);
        const int width = static_cast<int>(text.size()) * reader.advance();
        overlay::drawText(image, {500 - width - 1, 485}, text, yellow);
        EXPECT_EQ(reader.readEndingAt(image, 499, 485, 16, yellow), text);
        // Ending at the edge instead of one pixel short of it.
        EXPECT_NE(reader.readEndingAt(image, 500, 485, 16, yellow), text);
    }
}

} // namespace
