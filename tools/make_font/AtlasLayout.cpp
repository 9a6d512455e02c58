/*
 * Fits glyph ink into fixed boxes and packs glyph cells into one atlas image. placeInk stands
 * apart and makes the pixels of a single box. packCells gives each cell its position, using an
 * OccupancyGrid to keep cells apart, and paintAtlas then copies the cells' pixels to those
 * positions. paintAtlas checks no bounds, so it needs the positions of a packCells call that
 * returned true.
 */
#include "AtlasLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How many ink pixels land inside a width × height box when the ink's top-left pixel goes
// to (column, row) of the box.
int keptInk(const InkBitmap& ink, int column, int row, int width, int height) {
    int kept = 0;
    for (int r = 0; r < ink.height; ++r) {
        for (int c = 0; c < ink.width; ++c) {
            const int x = column + c;
            const int y = row + r;
            if (ink.at(c, r) != 0 && x >= 0 && x < width && y >= 0 && y < height) {
                ++kept;
            }
        }
    }
    return kept;
}

// Marks which atlas pixels a new rectangle may not use, and answers for a whole rectangle at
// once through a table of prefix sums.
class OccupancyGrid {
public:
    OccupancyGrid(int width, int height)
        : width(width), height(height), blocked(static_cast<std::size_t>(width * height), 0),
          sums(static_cast<std::size_t>((width + 1) * (height + 1)), 0) {}

    // The margin is added around the blocked rectangle only, so candidates are tested at their
    // bare size and still keep their distance. With margin 1, a 3 × 2 cell at (4, 5) blocks
    // columns 3 to 7 and rows 4 to 7. The sums are rebuilt here, so isFree is current after each
    // call.
    void block(int x, int y, int w, int h, int margin) {
        const int left = std::max(0, x - margin);
        const int top = std::max(0, y - margin);
        const int right = std::min(width, x + w + margin);
        const int bottom = std::min(height, y + h + margin);
        for (int row = top; row < bottom; ++row) {
            std::fill(blocked.begin() + row * width + left, blocked.begin() + row * width + right,
                      1);
        }
        updateSums();
    }

    // Takes the blocked count of the rectangle from four table entries. The rectangle must lie
    // inside the grid: callers ensure that, as nothing is checked here.
    bool isFree(int x, int y, int w, int h) const {
        const int stride = width + 1;
        const int total = sums[(y + h) * stride + x + w] - sums[y * stride + x + w] -
                          sums[(y + h) * stride + x] + sums[y * stride + x];
        return total == 0;
    }

private:
    // An entry at (row, column) counts the blocked pixels above that row and left of that column,
    // so row 0 and column 0 stay zero. The area shared by the upper and left sums is subtracted
    // once.
    void updateSums() {
        const int stride = width + 1;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                sums[(row + 1) * stride + column + 1] =
                    blocked[row * width + column] + sums[row * stride + column + 1] +
                    sums[(row + 1) * stride + column] - sums[row * stride + column];
            }
        }
    }

    int width;
    int height;
    std::vector<int> blocked;
    std::vector<int> sums;
};

bool insideAtlas(const GlyphCell& cell, int atlasWidth, int atlasHeight) {
    return cell.x >= 0 && cell.y >= 0 && cell.x + cell.width <= atlasWidth &&
           cell.y + cell.height <= atlasHeight;
}

// Takes the topmost free position, then the leftmost. A cell larger than the atlas never enters
// the loops and stays unplaced.
bool placeFirstFree(GlyphCell& cell, const OccupancyGrid& grid, int atlasWidth, int atlasHeight) {
    for (int y = 0; y + cell.height <= atlasHeight; ++y) {
        for (int x = 0; x + cell.width <= atlasWidth; ++x) {
            if (grid.isFree(x, y, cell.width, cell.height)) {
                cell.x = x;
                cell.y = y;
                cell.placed = true;
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Tries each offset where ink and box overlap and keeps the one that loses least ink, then the one
// nearest home. Solid ink 4 wide with home column 8 in a box 10 wide would lose two columns;
// columns 0 to 6 keep its full width, and 6 wins with a move of 2.
std::vector<unsigned char> placeInk(const InkBitmap& ink, const LineBox& box) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(box.width * box.height), 0);
    if (ink.empty()) {
        return pixels;
    }
    // Where the ink's top-left pixel sits in the box when it is not moved.
    const int homeColumn = ink.left - box.left;
    const int homeRow = ink.top - box.top;
    int bestColumn = homeColumn;
    int bestRow = homeRow;
    int bestKept = -1;
    int bestMove = 0;
    for (int row = 1 - ink.height; row < box.height; ++row) {
        for (int column = 1 - ink.width; column < box.width; ++column) {
            const int kept = keptInk(ink, column, row, box.width, box.height);
            const int move = std::abs(column - homeColumn) + std::abs(row - homeRow);
            if (kept > bestKept || (kept == bestKept && move < bestMove)) {
                bestColumn = column;
                bestRow = row;
                bestKept = kept;
                bestMove = move;
            }
        }
    }
    for (int r = 0; r < ink.height; ++r) {
        for (int c = 0; c < ink.width; ++c) {
            const int x = bestColumn + c;
            const int y = bestRow + r;
            // Ink larger than the box is still cut off here, even at the best offset.
            if (x >= 0 && x < box.width && y >= 0 && y < box.height) {
                pixels[y * box.width + x] = ink.at(c, r);
            }
        }
    }
    return pixels;
}

// Cells already placed are fixed and blocked first, so the others fill in around them. After a
// false return, some waiting cells may already have been given positions.
bool packCells(std::vector<GlyphCell>& cells, int atlasWidth, int atlasHeight, int spacing) {
    OccupancyGrid grid(atlasWidth, atlasHeight);
    std::vector<std::size_t> waiting;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const GlyphCell& cell = cells[i];
        if (!cell.placed) {
            waiting.push_back(i);
            continue;
        }
        if (!insideAtlas(cell, atlasWidth, atlasHeight) ||
            !grid.isFree(cell.x, cell.y, cell.width, cell.height)) {
            return false;
        }
        grid.block(cell.x, cell.y, cell.width, cell.height, spacing);
    }
    // Tallest first, then widest; equal sizes keep their input order, so the layout is repeatable.
    // Only indices are sorted, which leaves the caller's cells in order.
    std::stable_sort(waiting.begin(), waiting.end(), [&](std::size_t a, std::size_t b) {
        if (cells[a].height != cells[b].height) {
            return cells[a].height > cells[b].height;
        }
        return cells[a].width > cells[b].width;
    });
    for (std::size_t index : waiting) {
        GlyphCell& cell = cells[index];
        if (!placeFirstFree(cell, grid, atlasWidth, atlasHeight)) {
            return false;
        }
        grid.block(cell.x, cell.y, cell.width, cell.height, spacing);
    }
    return true;
}

std::vector<unsigned char> paintAtlas(const std::vector<GlyphCell>& cells, int atlasWidth,
                                      int atlasHeight) {
    std::vector<unsigned char> atlas(static_cast<std::size_t>(atlasWidth * atlasHeight), 0);
    for (const GlyphCell& cell : cells) {
        for (int row = 0; row < cell.height; ++row) {
            std::copy_n(cell.pixels.begin() + row * cell.width, cell.width,
                        atlas.begin() + (cell.y + row) * atlasWidth + cell.x);
        }
    }
    return atlas;
}
