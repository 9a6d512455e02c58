/*
 * Checks BMP output in two ways: byte by byte against the file layout, and by reading written
 * files back through BmpReader. A 3 x 2 image covers padding, channel order and row order, which a
 * 1024-wide image cannot do for padding. The full template then takes the same round trip, and the
 * file at TEMPLATE_TEXTURE_PATH is held against a fresh painting.
 */
#include "BmpWriter.h"
#include "BmpFile.h"
#include "BmpReader.h"
#include "TemplatePainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::uint16_t u16At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    // Low byte first: 24 followed by 0 gives 24. There is no bounds check, so callers assert the
    // size beforehand.
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::string tempPath(const char* name) {
    return ::testing::TempDir() + name;
}

// 3 x 2: each row is 9 bytes, so every stored row carries 3 bytes of padding.
RgbImage smallImage() {
    // Every channel value set below is different, so a swapped channel, column or row shows up in
    // the comparison.
    RgbImage image = makeImage(3, 2, {0, 0, 0});
    setPixel(image, 0, 0, {10, 20, 30});
    setPixel(image, 1, 0, {40, 50, 60});
    setPixel(image, 2, 0, {70, 80, 90});
    setPixel(image, 0, 1, {110, 120, 130});
    setPixel(image, 1, 1, {140, 150, 160});
    setPixel(image, 2, 1, {170, 180, 190});
    return image;
}

TEST(BmpWriter, WritesA24BitBottomUpHeader) {
    const std::vector<unsigned char> bytes = encodeBmp24(makeImage(1024, 512, {1, 2, 3}));
    // A row is 3072 bytes, already a multiple of four, so no padding enters the sum: 54 + 1572864
    // = 1572918.
    ASSERT_EQ(bytes.size(), 54u + 1024u * 3u * 512u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(u32At(bytes, 2), bytes.size());
    EXPECT_EQ(u32At(bytes, 10), 54u);
    EXPECT_EQ(u32At(bytes, 14), 40u);
    EXPECT_EQ(u32At(bytes, 18), 1024u);
    EXPECT_EQ(u32At(bytes, 22), 512u) << "positive height: bottom row first";
    EXPECT_EQ(u16At(bytes, 26), 1u);
    EXPECT_EQ(u16At(bytes, 28), 24u);
    EXPECT_EQ(u32At(bytes, 30), 0u);
    EXPECT_EQ(u32At(bytes, 34), 1024u * 3u * 512u);
}

TEST(BmpWriter, StoresBottomRowFirstInBgrOrderWithZeroPadding) {
    const std::vector<unsigned char> bytes = encodeBmp24(smallImage());
    const std::vector<unsigned char> expected = {
        130, 120, 110, 160, 150, 140, 190, 180, 170, 0, 0, 0, // bottom row
        30,  20,  10,  60,  50,  40,  90,  80,  70,  0, 0, 0, // top row
    };
    ASSERT_EQ(bytes.size(), 54u + expected.size());
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 54, bytes.end()), expected);
}

TEST(BmpWriter, PaddedImageRoundTripsThroughTheReader) {
    const RgbImage image = smallImage();
    const std::string path = tempPath("template_small.bmp");
    ASSERT_TRUE(writeBmp24(path, image));
    BmpReader reader;
    ASSERT_TRUE(reader.read(path)) << reader.errorText();
    EXPECT_EQ(reader.width(), 3);
    EXPECT_EQ(reader.height(), 2);
    EXPECT_EQ(reader.bitCount(), 24);
    // 3 * 2 * 3 bytes, so the reader has dropped the padding. The check also guards the raw
    // pointer range below.
    ASSERT_EQ(reader.dataSize(), 18);
    EXPECT_EQ(std::vector<unsigned char>(reader.rgbPixels(), reader.rgbPixels() + 18), image.rgb);
    std::remove(path.c_str());
}

TEST(BmpWriter, ReportsAFileThatCannotBeWritten) {
    EXPECT_FALSE(writeBmp24(tempPath("no-such-directory/template.bmp"), smallImage()));
}

// What the sphere's texture upload receives: row 0 of rgbPixels is the top of the painting (t = 0).
void expectReadsAsTemplate(const std::string& path, const RgbImage& painting) {
    // A failed ASSERT leaves only this helper, so the round-trip test still goes on to remove its
    // file.
    BmpReader reader;
    ASSERT_TRUE(reader.read(path)) << reader.errorText();
    EXPECT_EQ(reader.width(), 1024);
    EXPECT_EQ(reader.height(), 512);
    EXPECT_EQ(reader.bitCount(), 24);
    ASSERT_EQ(reader.dataSize(), 1024 * 512 * 3);
    const unsigned char* rgb = reader.rgbPixels();
    // Just below face 0's apex, in the top row of faces.
    const std::size_t nearTop = (static_cast<std::size_t>(40) * 1024 + 93) * 3;
    // Row 40, column 93 starts at byte 123159. In an upside-down image this spot would hold row
    // 471 instead.
    EXPECT_EQ(rgb[nearTop], faceColors[0].r);
    EXPECT_EQ(rgb[nearTop + 1], faceColors[0].g);
    EXPECT_EQ(rgb[nearTop + 2], faceColors[0].b);
    EXPECT_TRUE(std::equal(painting.rgb.begin(), painting.rgb.end(), rgb));
}

TEST(TemplateFile, RoundTripsThroughTheReaderTopRowFirst) {
    const RgbImage painting = paintTemplate();
    const std::string path = tempPath("template_full.bmp");
    ASSERT_TRUE(writeBmp24(path, painting));
    expectReadsAsTemplate(path, painting);
    std::remove(path.c_str());
}

// The file is only read here, so one left over from an earlier painting fails the comparison.
TEST(TemplateFile, BuildWroteTheCurrentPaintingIntoTheRunDirectory) {
    expectReadsAsTemplate(TEMPLATE_TEXTURE_PATH, paintTemplate());
}

} // namespace
