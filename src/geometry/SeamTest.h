// The test of a point against the seam segments of the texture layout (seamSegments in
// Icosphere.h), inline for the smooth build, which asks it for every point.
#pragma once

#include "CompilerBuiltins.h"
#include "Icosphere.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace icosphere {

namespace seams {

// The bounding box of a seam segment; its border counts as inside.
struct SeamBox {
    float sMin, sMax, tMin, tMax;
};

constexpr std::array<SeamBox, 20> seamBoxesOf(const float (&segments)[20][4]) {
    std::array<SeamBox, 20> boxes{};
    for (std::size_t i = 0; i < 20; ++i) {
        const float* segment = segments[i];
        boxes[i] = {segment[0] < segment[2] ? segment[0] : segment[2],
                    segment[0] < segment[2] ? segment[2] : segment[0],
                    segment[1] < segment[3] ? segment[1] : segment[3],
                    segment[1] < segment[3] ? segment[3] : segment[1]};
    }
    return boxes;
}

inline constexpr std::array<SeamBox, 20> seamBoxes = seamBoxesOf(seamSegments);

// Written as the negation of "inside", so that a NaN coordinate is never outside.
inline bool outsideBox(const SeamBox& box, float s, float t) {
    return s > box.sMax || s < box.sMin || t > box.tMax || t < box.tMin;
}

// Within 1e-4 of the segment's line, by the cross product of the two differences.
inline bool nearLine(const float (&segment)[4], float s, float t) {
    const float s1 = segment[0];
    const float t1 = segment[1];
    const float s2 = segment[2];
    const float t2 = segment[3];
    const float d = (t - t1) * (s2 - s1) - (t2 - t1) * (s - s1);
    return !(d > 1e-4f || d < -1e-4f);
}

// A grid over texture space lists for each cell the segments that a point in it could lie on:
// those whose box comes near the cell and whose tolerance band crosses it (d is linear in s and
// t, so its range over a cell is the range over the corners). Cells are widened by a margin far
// larger than the rounding of the cell computation, and the band by far more than the rounding
// of d, so no segment that could hold a point of the cell is left out.
// seam grid: smooth build 32 % shorter at level 200, 31 % at 400 (floor ratio 2.69 / 3.97, 4 runs)
inline constexpr int cellsPerStep = 8;
inline constexpr std::size_t seamColumns = 12 * cellsPerStep; // s from 0 to 12 S
inline constexpr std::size_t seamRows = 4 * cellsPerStep;     // t from 0 to 4 T
inline constexpr float cellS = textureStepS / cellsPerStep;
inline constexpr float cellT = textureStepT / cellsPerStep;
inline constexpr float cellMargin = 0.125f; // in cells
inline constexpr float bandMargin = 1e-5f;

using SeamSet = std::uint32_t; // bit i: segment i

struct Cell {
    float sLow, sHigh, tLow, tHigh;
};

constexpr Cell widenedCell(std::size_t column, std::size_t row) {
    return {(static_cast<float>(column) - cellMargin) * cellS,
            (static_cast<float>(column + 1) + cellMargin) * cellS,
            (static_cast<float>(row) - cellMargin) * cellT,
            (static_cast<float>(row + 1) + cellMargin) * cellT};
}

inline constexpr float lineDistance(const float (&segment)[4], float s, float t) {
    return (t - segment[1]) * (segment[2] - segment[0]) -
           (segment[3] - segment[1]) * (s - segment[0]);
}

constexpr bool bandCrossesCell(const float (&segment)[4], const Cell& cell) {
    const float corners[4] = {lineDistance(segment, cell.sLow, cell.tLow),
                              lineDistance(segment, cell.sLow, cell.tHigh),
                              lineDistance(segment, cell.sHigh, cell.tLow),
                              lineDistance(segment, cell.sHigh, cell.tHigh)};
    float low = corners[0];
    float high = corners[0];
    for (const float d : corners) {
        low = d < low ? d : low;
        high = d > high ? d : high;
    }
    const float band = 1e-4f + bandMargin;
    return low <= band && high >= -band;
}

constexpr bool boxMeetsCell(const SeamBox& box, const Cell& cell) {
    return box.sMax >= cell.sLow && box.sMin <= cell.sHigh && box.tMax >= cell.tLow &&
           box.tMin <= cell.tHigh;
}

inline constexpr std::array<SeamSet, seamColumns * seamRows>
seamCellsOf(const float (&segments)[20][4], const std::array<SeamBox, 20>& boxes) {
    std::array<SeamSet, seamColumns * seamRows> cells{};
    for (std::size_t row = 0; row < seamRows; ++row) {
        for (std::size_t column = 0; column < seamColumns; ++column) {
            const Cell cell = widenedCell(column, row);
            for (std::size_t i = 0; i < 20; ++i) {
                if (boxMeetsCell(boxes[i], cell) && bandCrossesCell(segments[i], cell)) {
                    cells[row * seamColumns + column] |= SeamSet{1} << i;
                }
            }
        }
    }
    return cells;
}

inline constexpr std::array<SeamSet, seamColumns* seamRows> seamCells =
    seamCellsOf(seamSegments, seamBoxes);
inline constexpr SeamSet allSeams = (SeamSet{1} << 20) - 1;

// The segments worth testing for a point; outside the grid, a NaN included, all of them.
inline SeamSet seamsNear(float s, float t) {
    const float column = s * (1.0f / cellS);
    const float row = t * (1.0f / cellT);
    if (!(column >= 0.0f && column < static_cast<float>(seamColumns) && row >= 0.0f &&
          row < static_cast<float>(seamRows))) {
        return allSeams;
    }
    // Converted through int, which x86 does in one instruction.
    return seamCells[static_cast<std::size_t>(static_cast<int>(row)) * seamColumns +
                     static_cast<std::size_t>(static_cast<int>(column))];
}

// A point lies on a segment when it is near its line and inside its box. Only the segments whose
// box can hold the point are tested, box first: the result is the same as testing all twenty.
inline bool onAnySeam(float s, float t) {
    for (SeamSet near = seamsNear(s, t); near != 0; near &= near - 1) {
        const int i = lowestSetBit(near);
        if (!outsideBox(seamBoxes[i], s, t) && nearLine(seamSegments[i], s, t)) {
            return true;
        }
    }
    return false;
}

} // namespace seams

} // namespace icosphere
