// RLE8 files from an independent encoder: ImageMagick writes palette images of up to 256 colours
// as BI_RLE8, padding every row's runs to the 4-byte width. Each file is decoded here and must
// match, pixel for pixel, the picture it was made from and ImageMagick's own decode of it.
#include "TestFiles.h"
#include <icosphere/BmpReader.h>
#include <icosphere/BmpWriter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using icosphere::BmpReader;

namespace {

using Bytes = std::vector<unsigned char>;

struct Rgb8 {
    unsigned char r, g, b;
    bool operator==(const Rgb8& other) const {
        return r == other.r && g == other.g && b == other.b;
    }
};

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> pixels; // rows top first
};

// A source picture with long runs, single pixels and a noisy stretch, from six colours, so that
// the encoder writes encoded runs, absolute runs and row ends at every width.
RgbPicture sourcePicture(int width, int height) {
    const Rgb8 colours[] = {{255, 0, 0},   {0, 255, 0},  {0, 0, 255},
                            {250, 250, 0}, {9, 99, 199}, {200, 100, 50}};
    RgbPicture picture{width, height, {}};
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int index =
                y % 4 == 3 ? static_cast<int>(noise >> 16) % 6 : (x / (1 + y % 3) + y * y) % 6;
            picture.pixels.push_back(colours[index]);
        }
    }
    return picture;
}

bool writePpm(const std::string& path, const RgbPicture& picture) {
    const std::string header =
        "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    const auto* pixels = reinterpret_cast<const unsigned char*>(picture.pixels.data());
    bytes.insert(bytes.end(), pixels, pixels + 3 * picture.pixels.size());
    return icosphere::writeFileBytes(path, bytes);
}

// ImageMagick's own decode of a file, as a binary PPM on its standard output.
RgbPicture magickDecode(const std::string& path) {
    RgbPicture picture;
    std::FILE* pipe = popen(("convert '" + path + "' ppm:-").c_str(), "r");
    if (pipe == nullptr) {
        return picture;
    }
    int maxValue = 0;
    if (std::fscanf(pipe, "P6 %d %d %d", &picture.width, &picture.height, &maxValue) == 3 &&
        maxValue == 255 && std::fgetc(pipe) != EOF) {
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        const std::size_t got = std::fread(picture.pixels.data(), 3, picture.pixels.size(), pipe);
        picture.pixels.resize(got);
    }
    pclose(pipe);
    return picture;
}

// Our decode, with the palette indices looked up in the file's colour table (B, G, R, 0 each,
// after the info header), which the reader itself leaves alone.
RgbPicture ourDecode(const std::string& path, const Bytes& file) {
    RgbPicture picture;
    BmpReader reader;
    EXPECT_TRUE(reader.read(path)) << reader.errorText();
    if (reader.pixels() == nullptr || reader.bitCount() != 8) {
        return picture;
    }
    const std::size_t palette = 14 + u32At(file, 14);
    picture.width = reader.width();
    picture.height = reader.height();
    for (int i = 0; i < reader.dataSize(); ++i) {
        const std::size_t entry = palette + 4 * std::size_t{reader.pixels()[i]};
        EXPECT_LT(entry + 2, file.size());
        if (entry + 2 < file.size()) {
            picture.pixels.push_back({file[entry + 2], file[entry + 1], file[entry]});
        }
    }
    return picture;
}

// Our decode of an ImageMagick RLE8 file, after checking that it is one.
RgbPicture decodeMagickFile(const std::string& path) {
    const Bytes file = readFile(path);
    EXPECT_GE(file.size(), 54u) << path;
    if (file.size() < 54) {
        return {};
    }
    EXPECT_EQ(file[28], 8) << "not an 8-bit file: " << path;
    EXPECT_EQ(u32At(file, 30), 1u) << "not BI_RLE8: " << path;
    return ourDecode(path, file);
}

void expectSamePicture(const RgbPicture& actual, const RgbPicture& expected) {
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_TRUE(actual.pixels == expected.pixels);
}

class Rle8MagickTest : public ::testing::TestWithParam<int> {};

TEST_P(Rle8MagickTest, DecodesLikeTheEncoder) {
    const int width = GetParam();
    const std::string base = ::testing::TempDir() + "rle8_magick_" + std::to_string(width);
    // An odd height, so that the flip of the bottom-up rows has a middle row.
    const RgbPicture source = sourcePicture(width, 7);
    ASSERT_TRUE(writePpm(base + ".ppm", source));
    const std::string command =
        "convert '" + base + ".ppm' -type Palette -compress RLE 'BMP3:" + base + ".bmp'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Six colours: the encoder is lossless, so the right decode is the source itself.
    expectSamePicture(decodeMagickFile(base + ".bmp"), source);
    // ImageMagick 6's own reader lets the padding pixels of a row's last run spill into the next
    // rows when they outnumber the row (widths 1 and 2), so its decode is a reference from 3 on.
    if (width >= 3) {
        expectSamePicture(magickDecode(base + ".bmp"), source);
    }
    std::remove((base + ".ppm").c_str());
    std::remove((base + ".bmp").c_str());
}

INSTANTIATE_TEST_SUITE_P(Widths, Rle8MagickTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 64, 255, 256, 300));

// A file ImageMagick wrote, 3 pixels wide, that the reader once refused: kept as it is.
TEST(Rle8MagickFixture, Width3FileDecodesLikeTheEncoder) {
    const std::string path = RLE8_FIXTURE_DIR "/magick-rle8-width3.bmp";
    expectSamePicture(decodeMagickFile(path), magickDecode(path));
}

} // namespace
