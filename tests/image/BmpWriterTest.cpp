/*
 * Checks the BMP encoders from two sides: the exact bytes they produce, and what the reader gets
 * back from a written file. The byte tests look at header fields and stored rows directly, so an
 * error shared by writer and reader cannot hide there. The round trips go through writeFileBytes
 * and a temporary file, which is removed at the end.
 */
#include "TestFiles.h"

#include <icosphere/BmpReader.h>
#include <icosphere/BmpWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using icosphere::BmpReader;
using icosphere::encodeBmp;
using icosphere::encodeBmp24;
using icosphere::makeImage;
using icosphere::RgbImage;
using icosphere::writeFileBytes;

namespace {

// Little-endian: the bytes 24, 0 give 24 | 0 << 8 = 24. The caller makes sure that offset + 1 is
// inside the vector.
std::uint16_t u16At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::string tempPath(const char* name) {
    return ::testing::TempDir() + name;
}

// 3 x 2: each row is 9 bytes, so every stored row carries 3 bytes of padding.
RgbImage smallImage() {
    RgbImage image = makeImage(3, 2, {0, 0, 0});
    // Arguments are x, y, colour, with y = 0 the top row. All 18 channel values differ, so a
    // swapped channel, pixel or row changes the result.
    image.set(0, 0, {10, 20, 30});
    image.set(1, 0, {40, 50, 60});
    image.set(2, 0, {70, 80, 90});
    image.set(0, 1, {110, 120, 130});
    image.set(1, 1, {140, 150, 160});
    image.set(2, 1, {170, 180, 190});
    return image;
}

TEST(BmpWriter, WritesA24BitBottomUpHeader) {
    const std::vector<unsigned char> bytes = encodeBmp24(makeImage(1024, 512, {1, 2, 3}));
    // Rows of 1024 * 3 = 3072 bytes are already a multiple of 4, so there is no padding: 54 +
    // 1572864 = 1572918 bytes. Checked first because the reads below index without bounds checks.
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
    // The first stored pixel is (0, 1), set as 110, 120, 130 and stored as 130, 120, 110. Two rows
    // of 9 + 3 bytes make 24 bytes after the header.
    const std::vector<unsigned char> expected = {
        130, 120, 110, 160, 150, 140, 190, 180, 170, 0, 0, 0, // bottom row
        30,  20,  10,  60,  50,  40,  90,  80,  70,  0, 0, 0, // top row
    };
    ASSERT_EQ(bytes.size(), 54u + expected.size());
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 54, bytes.end()), expected);
}

TEST(BmpWriter, PaddedImageRoundTripsThroughTheReader) {
    const RgbImage image = smallImage();
    const std::string path = tempPath("writer_small.bmp");
    ASSERT_TRUE(writeFileBytes(path, encodeBmp24(image)));
    BmpReader reader;
    ASSERT_TRUE(reader.read(path)) << reader.errorText();
    EXPECT_EQ(reader.width(), 3);
    EXPECT_EQ(reader.height(), 2);
    EXPECT_EQ(reader.bitCount(), 24);
    // 3 * 2 * 3 = 18: the reader drops the row padding. The size also bounds the pointer range
    // compared next.
    ASSERT_EQ(reader.dataSize(), 18);
    EXPECT_EQ(std::vector<unsigned char>(reader.rgbPixels(), reader.rgbPixels() + 18), image.rgb);
    std::remove(path.c_str());
}

TEST(BmpWriter, ReportsAFileThatCannotBeWritten) {
    // The parent directory does not exist, so the failure must come back as false.
    EXPECT_FALSE(
        writeFileBytes(tempPath("no-such-directory/template.bmp"), encodeBmp24(smallImage())));
}

// Every depth the tests write: rows of 3 pixels come back from the reader as written, top first.
TEST(BmpWriter, RowsRoundTripAtEachDepth) {
    // A row takes 3, 9 or 12 bytes, so padding of 1, 3 and 0 bytes is covered.
    for (const int bitCount : {8, 24, 32}) {
        const int bytesPerPixel = bitCount / 8;
        std::vector<unsigned char> rows(static_cast<std::size_t>(3 * 2 * bytesPerPixel));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // At 32 bits the last value, 7 + 11 * 23 = 260, wraps to 4; the bytes within one image
            // still all differ.
            rows[i] = static_cast<unsigned char>(7 + 11 * i);
        }
        BmpReader reader;
        const std::string path = tempPath("writer_depth.bmp");
        ASSERT_TRUE(writeFileBytes(path, encodeBmp(3, 2, bitCount, rows)));
        ASSERT_TRUE(reader.read(path)) << bitCount << " bits: " << reader.errorText();
        ASSERT_EQ(reader.dataSize(), static_cast<int>(rows.size())) << bitCount << " bits";
        // Compares pixels(), not rgbPixels(), because encodeBmp is given bytes in the file's own
        // channel order.
        EXPECT_EQ(std::vector<unsigned char>(reader.pixels(), reader.pixels() + rows.size()), rows)
            << bitCount << " bits";
        std::remove(path.c_str());
    }
}

} // namespace
