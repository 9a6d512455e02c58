// The texture file in every bad shape it can come in, and the smallest good ones. The program
// must start, say nothing about the file and draw the sphere with what it could use: without a
// usable image only the grey specular highlight shows; a good image tints the lit sphere.
#include "BmpBuilder.h"
#include "Checks.h"
#include "Session.h"
#include <icosphere/BmpWriter.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using icosphere::encodeBmp;
using icosphere::writeFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

const char* const textureName = "icosahedron_template3.bmp";

// An image of one colour; `pixel` holds its bytes in file order (B, G, R for 24 bits).
Bytes uniformBmp(int width, int height, int bitCount, const Bytes& pixel) {
    Bytes rows;
    for (int i = 0; i < width * height; ++i) {
        rows.insert(rows.end(), pixel.begin(), pixel.end());
    }
    return encodeBmp(width, height, bitCount, rows);
}

const Bytes blue24 = {255, 0, 0};
const Bytes red24 = {0, 0, 255};

Bytes cutTo(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// A white 16-bit 5-6-5 image: the three masks follow the 40-byte info header.
Bytes sixteenBitImage() {
    Bytes bytes = uniformBmp(4, 4, 16, {0xff, 0xff});
    putLe32(bytes, 30, 3); // BI_BITFIELDS
    Bytes masks(16, 0);
    putLe32(masks, 0, 0xf800);
    putLe32(masks, 4, 0x07e0);
    putLe32(masks, 8, 0x001f);
    bytes.insert(bytes.begin() + 54, masks.begin(), masks.end());
    putLe32(bytes, 10, 70);
    putLe32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// A 2 x 2 file whose header claims 100000 x 100000 pixels (30 GB at 24 bits).
Bytes hugeClaim() {
    Bytes bytes = uniformBmp(2, 2, 24, red24);
    putLe32(bytes, 18, 100000);
    putLe32(bytes, 22, 100000);
    return bytes;
}

// A 4 x 4 8-bit RLE image whose last run would write below its last row: refused as a whole, so
// its three bright rows must not show either (runs past a row's end are clipped, as encoders pad
// rows, but nothing is written below the image).
Bytes rle8RunBelowTheImage() {
    Bytes bytes = uniformBmp(4, 4, 8, {200});
    putLe32(bytes, 30, 1); // BI_RLE8
    const size_t offset = 54 + 256 * 4;
    bytes.resize(offset);
    // Three rows of 200 with their row ends, one more row end, which leaves the image, a run there
    // and the end of the bitmap.
    const Bytes runs = {4, 200, 0, 0, 4, 200, 0, 0, 4, 200, 0, 0, 0, 0, 4, 200, 0, 1};
    bytes.insert(bytes.end(), runs.begin(), runs.end());
    putLe32(bytes, 10, static_cast<uint32_t>(offset));
    putLe32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// How the sphere must look: without a texture, or tinted by a red or a blue image.
enum class Look { SpecularOnly, Red, Blue };

struct TextureCase {
    const char* name;
    std::function<bool(const std::string& path)> make; // puts the case at `path`
    Look look;
};

void PrintTo(const TextureCase& textureCase, std::ostream* out) {
    *out << textureCase.name;
}

std::function<bool(const std::string&)> file(Bytes bytes) {
    return [bytes](const std::string& path) { return writeFileBytes(path, bytes); };
}

const TextureCase textureCases[] = {
    {"Missing", [](const std::string&) { return true; }, Look::SpecularOnly},
    {"Directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; },
     Look::SpecularOnly},
    {"ZeroBytes", file({}), Look::SpecularOnly},
    {"TruncatedHeader", file(cutTo(uniformBmp(8, 8, 24, red24), 30)), Look::SpecularOnly},
    {"TruncatedPixels", file(cutTo(uniformBmp(8, 8, 24, red24), 54 + 100)), Look::SpecularOnly},
    {"SixteenBit", file(sixteenBitImage()), Look::SpecularOnly},
    {"HugeClaimedSize", file(hugeClaim()), Look::SpecularOnly},
    {"Rle8RunBelowTheImage", file(rle8RunBelowTheImage()), Look::SpecularOnly},
    {"OnePixel", file(uniformBmp(1, 1, 24, blue24)), Look::Blue},
    // 15-byte rows: uploaded at the default 4-byte row alignment, the colours would shift.
    {"OddWidth", file(uniformBmp(5, 3, 24, red24)), Look::Red},
};

// The colours inside a disk well within the sphere's outline (radius about 175 pixels), clear
// of the overlay's text.
struct DiskColours {
    int brightest = 0;     // highest channel value
    int greyDeviation = 0; // largest difference between two channels of one pixel
    int redLead = 0;       // largest red - max(green, blue), likewise for blue
    int blueLead = 0;
    int greenBlueDeviation = 0; // largest |green - blue|, likewise for red and green
    int redGreenDeviation = 0;
};

DiskColours diskColours(const e2e::RgbImage& image) {
    DiskColours colours;
    const int centreX = image.width / 2, centreY = image.height / 2, radius = 150;
    for (int y = centreY - radius; y <= centreY + radius; ++y) {
        for (int x = centreX - radius; x <= centreX + radius; ++x) {
            const int dx = x - centreX, dy = y - centreY;
            if (dx * dx + dy * dy > radius * radius) {
                continue;
            }
            const e2e::Rgb c = image.at(x, y);
            const int r = c.r, g = c.g, b = c.b;
            colours.brightest = std::max({colours.brightest, r, g, b});
            colours.greyDeviation = std::max(
                {colours.greyDeviation, std::abs(r - g), std::abs(g - b), std::abs(r - b)});
            colours.redLead = std::max(colours.redLead, r - std::max(g, b));
            colours.blueLead = std::max(colours.blueLead, b - std::max(r, g));
            colours.greenBlueDeviation = std::max(colours.greenBlueDeviation, std::abs(g - b));
            colours.redGreenDeviation = std::max(colours.redGreenDeviation, std::abs(r - g));
        }
    }
    return colours;
}

// The specular term adds the same grey to every channel and reaches 0.4 at most; a texture
// colour multiplies only the ambient and diffuse terms, which reach 0.64.
void expectLook(Look look, const DiskColours& c) {
    constexpr int specularMost = 103; // 0.4 x 255, plus one for rounding
    constexpr int highlightLeast = 40;
    constexpr int tintLeast = 100;
    constexpr int sameChannel = 2;
    switch (look) {
    case Look::SpecularOnly:
        EXPECT_LE(c.brightest, specularMost) << "more than the specular highlight shows";
        EXPECT_GE(c.brightest, highlightLeast) << "no specular highlight";
        EXPECT_LE(c.greyDeviation, sameChannel) << "the sphere is not grey";
        break;
    case Look::Red:
        EXPECT_GE(c.redLead, tintLeast) << "the sphere is not red";
        EXPECT_LE(c.greenBlueDeviation, sameChannel) << "green or blue came from the texture";
        break;
    case Look::Blue:
        EXPECT_GE(c.blueLead, tintLeast) << "the sphere is not blue";
        EXPECT_LE(c.redGreenDeviation, sameChannel) << "red or green came from the texture";
        break;
    }
}

class TextureFileTest : public ::testing::TestWithParam<TextureCase> {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "icosphere-texture-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data())) << "cannot make a scratch directory";
        directory = pattern;
        ASSERT_TRUE(harness.start()) << harness.error();
    }

    void TearDown() override {
        if (!directory.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }

    std::string directory;
    e2e::Harness harness;
};

TEST_P(TextureFileTest, DrawsWhatTheFileAllows) {
    ASSERT_TRUE(GetParam().make(directory + "/" + textureName)) << "cannot make the case";
    e2e::LaunchOptions options = reliability::runOptions(harness, directory);
    ASSERT_TRUE(e2e::withoutTextureBeside(options, directory)) << "cannot copy the program";
    ASSERT_TRUE(harness.launch(options)) << harness.error();
    ASSERT_TRUE(harness.waitForFirstFrame()) << harness.report();
    e2e::WindowDriver& window = harness.window();
    ASSERT_TRUE(window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout)) << window.error();

    const e2e::RgbImage image = window.capture();
    ASSERT_EQ(image.width, 500) << window.error();
    ASSERT_EQ(image.height, 500);
    expectLook(GetParam().look, diskColours(image));
    const int pid = harness.program().pid();
    if (!reliability::isAddressSanitized(pid)) {
        // A reader that believed the 30 GB claim would show it here even before touching it.
        constexpr long peakMostKb = 16L << 20;
        EXPECT_LT(e2e::processStatusKb(pid, "VmPeak"), peakMostKb);
    }
    EXPECT_TRUE(harness.program().running());

    ASSERT_TRUE(window.keyTap("Escape")) << window.error();
    EXPECT_TRUE(reliability::endedNormally(harness.waitForExit()));
}

INSTANTIATE_TEST_SUITE_P(Program, TextureFileTest, ::testing::ValuesIn(textureCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
