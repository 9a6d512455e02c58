// A latitude-longitude test image for the equirectangular mapping: a 30-degree grid of coloured
// cells with labelled meridians and parallels, painted with the template's segments and font.
#pragma once

#include "TemplatePainter.h"

// 4 pixels a degree: 360 x 180 degrees. Column x covers longitudes
// [x / 4 - 180, (x + 1) / 4 - 180), row y latitudes [90 - (y + 1) / 4, 90 - y / 4): u = 0 is
// 180 W, u = 0.5 the prime meridian, v = 0 the north pole.
constexpr int gridWidth = 1440;
constexpr int gridHeight = 720;
constexpr int gridCellDegrees = 30;

// The colour of a 30-degree cell: column 0 from 180 W to 150 W, row 0 from 90 N to 60 N.
Rgb gridCellColor(int column, int row);

// The whole grid in the program's built-in font.
RgbImage paintLatLongGrid();
