// The template texture as the program reads it: the painting written as a BMP file.
#include "TemplatePainter.h"

#include <icosphere/BmpReader.h>
#include <icosphere/BmpWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using icosphere::BmpReader;
using icosphere::encodeBmp24;
using icosphere::writeFileBytes;

namespace {

// What the sphere's texture upload receives: row 0 of rgbPixels is the top of the painting (t = 0).
void expectReadsAsTemplate(const std::string& path, const RgbImage& painting) {
    BmpReader reader;
    ASSERT_TRUE(reader.read(path)) << reader.errorText();
    EXPECT_EQ(reader.width(), 1024);
    EXPECT_EQ(reader.height(), 512);
    EXPECT_EQ(reader.bitCount(), 24);
    ASSERT_EQ(reader.dataSize(), 1024 * 512 * 3);
    const unsigned char* rgb = reader.rgbPixels();
    // Just below face 0's apex, in the top row of faces.
    const std::size_t nearTop = (static_cast<std::size_t>(40) * 1024 + 93) * 3;
    EXPECT_EQ(rgb[nearTop], faceColors[0].r);
    EXPECT_EQ(rgb[nearTop + 1], faceColors[0].g);
    EXPECT_EQ(rgb[nearTop + 2], faceColors[0].b);
    EXPECT_TRUE(std::equal(painting.rgb.begin(), painting.rgb.end(), rgb));
}

TEST(TemplateFile, RoundTripsThroughTheReaderTopRowFirst) {
    const RgbImage painting = paintTemplate();
    const std::string path = ::testing::TempDir() + "template_full.bmp";
    ASSERT_TRUE(writeFileBytes(path, encodeBmp24(painting)));
    expectReadsAsTemplate(path, painting);
    std::remove(path.c_str());
}

TEST(TemplateFile, BuildWroteTheCurrentPaintingIntoTheRunDirectory) {
    expectReadsAsTemplate(TEMPLATE_TEXTURE_PATH, paintTemplate());
}

} // namespace
