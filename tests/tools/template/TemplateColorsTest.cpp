/*
 * Holds the template's palette to numeric limits, using straight-line distance in RGB and the
 * spread between a colour's largest and smallest channel. Face colours are checked against each
 * other, then against the background and ink.
 */
#include "TemplateColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// From {0, 0, 0} to {30, 40, 0} this gives 50, which just meets the limit for two faces.
double distance(Rgb a, Rgb b) {
    const double dr = a.r - b.r;
    const double dg = a.g - b.g;
    const double db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

int saturation(Rgb c) {
    // Any grey gives 0, while {200, 100, 50} gives 150.
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// Two faces must be told apart at a glance, also where the lighting dims them.
TEST(TemplateColors, FaceColoursArePairwiseClearlyDistinct) {
    for (int a = 0; a < templateFaceCount; ++a) {
        for (int b = a + 1; b < templateFaceCount; ++b) {
            EXPECT_GE(distance(faceColors[a], faceColors[b]), 50.0) << "faces " << a << ", " << b;
        }
    }
}

TEST(TemplateColors, FaceColoursAreSaturatedAndFarFromBackgroundAndInk) {
    for (int face = 0; face < templateFaceCount; ++face) {
        const Rgb c = faceColors[face];
        EXPECT_GE(saturation(c), 64) << "face " << face;
        EXPECT_GE(distance(c, backgroundColor), 60.0) << "face " << face;
        EXPECT_GE(distance(c, inkColor), 120.0) << "face " << face;
        // Saturation alone would let {64, 0, 0} through.
        EXPECT_GE(std::max({c.r, c.g, c.b}), 128) << "face " << face << " is too dark";
    }
}

TEST(TemplateColors, BackgroundIsNeutralGreyAndInkIsDark) {
    EXPECT_EQ(backgroundColor.r, backgroundColor.g);
    EXPECT_EQ(backgroundColor.g, backgroundColor.b);
    EXPECT_GE(backgroundColor.r, 96);
    EXPECT_LE(backgroundColor.r, 160);
    EXPECT_LE(std::max({inkColor.r, inkColor.g, inkColor.b}), 40);
}

} // namespace
