// The latitude-longitude grid: its cells where the mapping puts their longitudes and latitudes,
// its lines on the meridians and parallels, a label beside each.
#include "GridPainter.h"

#include <gtest/gtest.h>

namespace {

bool isInk(const RgbImage& image, int x, int y) {
    const Rgb c = image.at(x, y);
    return c.r == inkColor.r && c.g == inkColor.g && c.b == inkColor.b;
}

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class Grid : public ::testing::Test {
protected:
    static void SetUpTestSuite() { grid = new RgbImage(paintLatLongGrid()); }
    static void TearDownTestSuite() { delete grid; }
    static RgbImage* grid;
};
RgbImage* Grid::grid = nullptr;

TEST_F(Grid, CellsHaveTheirColourAndNeighboursDiffer) {
    ASSERT_EQ(grid->width, gridWidth);
    ASSERT_EQ(grid->height, gridHeight);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 12; ++column) {
            // A corner of the cell, clear of its lines and labels.
            EXPECT_TRUE(same(grid->at(column * 120 + 8, row * 120 + 8), gridCellColor(column, row)))
                << column << ", " << row;
            EXPECT_FALSE(same(gridCellColor(column, row), gridCellColor((column + 1) % 12, row)));
            if (row < 5) {
                EXPECT_FALSE(same(gridCellColor(column, row), gridCellColor(column, row + 1)));
            }
        }
    }
    // The last row and column are the south pole's and 180 E's cells, not another colour.
    EXPECT_TRUE(same(grid->at(700, gridHeight - 1), gridCellColor(5, 5)));
    EXPECT_TRUE(same(grid->at(gridWidth - 8, 8), gridCellColor(11, 0)));
}

TEST_F(Grid, LinesLieOnEveryThirtiethDegreeAndAtBothEdges) {
    for (int x : {0, 119, 120, 719, 720, 1439}) {
        EXPECT_TRUE(isInk(*grid, x, 30)) << "meridian at column " << x;
    }
    EXPECT_FALSE(isInk(*grid, 60, 30));
    for (int y : {119, 120, 239, 240, 359, 360, 479, 480, 599, 600}) {
        EXPECT_TRUE(isInk(*grid, 90, y)) << "parallel at row " << y;
    }
    // Bold: the equator and the prime meridian are four pixels wide, the others two.
    EXPECT_TRUE(isInk(*grid, 90, 358) && isInk(*grid, 90, 361));
    EXPECT_TRUE(isInk(*grid, 718, 30) && isInk(*grid, 721, 30));
    EXPECT_FALSE(isInk(*grid, 90, 238) || isInk(*grid, 90, 241) || isInk(*grid, 90, 357));
}

TEST_F(Grid, LabelsStandBesideTheirLines) {
    // Each meridian's label straddles it at 45 N and 45 S; each parallel's at 165 W.
    const auto inkAround = [&](int cx, int cy) {
        int ink = 0;
        for (int y = cy - 8; y <= cy + 8; ++y) {
            for (int x = cx - 30; x <= cx + 30; ++x) {
                ink += isInk(*grid, x, y) ? 1 : 0;
            }
        }
        return ink;
    };
    for (int x = 120; x < gridWidth; x += 120) {
        EXPECT_GT(inkAround(x, 180), 60) << x;
        EXPECT_GT(inkAround(x, 540), 60) << x;
    }
    for (int y = 120; y < gridHeight; y += 120) {
        EXPECT_GT(inkAround(60, y), 120) << y;
    }
    EXPECT_LT(inkAround(60, 60), 10);
}

} // namespace
