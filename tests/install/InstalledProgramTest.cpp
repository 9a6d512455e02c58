// The installed program started through a link from an unrelated folder, the way a user's PATH
// would start it: it finds the texture installed beside it from its real location, still
// prefers one in the working directory, and without either draws the black sphere silently.
#include "Harness.h"

#include <icosphere/BmpWriter.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const textureName = "icosahedron_template3.bmp";

// What the sphere shows in a disk well inside its outline (radius about 175 pixels), clear of
// the overlay: how many pixels carry a colour, and the brightest channel.
struct Look {
    long colouredPixels = 0;
    int brightest = 0;
};

Look lookOf(const e2e::RgbImage& image) {
    constexpr int colourSpread = 24; // channels further apart than lighting alone makes them
    Look look;
    const int centreX = image.width / 2, centreY = image.height / 2, radius = 150;
    for (int y = centreY - radius; y <= centreY + radius; ++y) {
        for (int x = centreX - radius; x <= centreX + radius; ++x) {
            if ((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY) > radius * radius) {
                continue;
            }
            const e2e::Rgb c = image.at(x, y);
            const int most = std::max({c.r, c.g, c.b}), least = std::min({c.r, c.g, c.b});
            look.colouredPixels += most - least > colourSpread ? 1 : 0;
            look.brightest = std::max(look.brightest, most);
        }
    }
    return look;
}

struct ProgramRun {
    Look look;
    e2e::ExitResult exit;
};

// A scratch copy of the installed program and texture, laid out as installed; the program is
// started through a link in another folder, with argv[0] "icosphere" and an empty working folder.
class InstalledProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "icosphere-installed-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data())) << "cannot make a scratch directory";
        root = pattern;
        const fs::path installed = INSTALL_TEST_PREFIX;
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(root / "prefix/share/icosphere");
        fs::create_directories(root / "links");
        fs::create_directories(root / "work");
        fs::copy_file(installed / "bin/icosphere", root / "prefix/bin/icosphere");
        fs::copy_file(installed / "share/icosphere" / textureName, installedTexture());
        fs::create_symlink(root / "prefix/bin/icosphere", root / "links/icosphere");
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path installedTexture() const { return root / "prefix/share/icosphere" / textureName; }

    ProgramRun run() {
        ProgramRun result;
        e2e::Harness harness;
        EXPECT_TRUE(harness.start()) << harness.error();
        e2e::LaunchOptions options;
        options.program = root / "links/icosphere";
        options.argv0 = "icosphere";
        options.workingDirectory = root / "work";
        EXPECT_TRUE(harness.launch(options)) << harness.error();
        EXPECT_TRUE(harness.waitForFirstFrame()) << harness.report();
        e2e::WindowDriver& window = harness.window();
        EXPECT_TRUE(window.waitForFrames(e2e::framesAfterInput, e2e::frameTimeout))
            << window.error();
        const e2e::RgbImage image = window.capture();
        EXPECT_EQ(image.width, 500) << window.error();
        if (image.width == 500 && image.height == 500) {
            result.look = lookOf(image);
        }
        EXPECT_TRUE(window.keyTap("Escape")) << window.error();
        result.exit = harness.waitForExit();
        EXPECT_TRUE(result.exit.exited && result.exit.status == 0)
            << e2e::describeExit(result.exit) << "\n"
            << e2e::formatConsole(result.exit);
        return result;
    }

    fs::path root;
};

TEST_F(InstalledProgramTest, FindsItsTextureFromItsRealLocationAndOtherwiseDrawsTheBlackSphere) {
    // The specular highlight alone reaches 0.4 x 255 in grey; the texture's faces are coloured.
    constexpr int specularMost = 103;
    constexpr long texturedLeast = 10000; // of about 70000 pixels in the disk

    const ProgramRun installed = run();
    EXPECT_GT(installed.look.colouredPixels, texturedLeast) << "the installed texture is not used";

    // A texture in the working directory comes first: a white one lights a grey sphere.
    ASSERT_TRUE(icosphere::writeFileBytes(root / "work" / textureName,
                                          icosphere::encodeBmp(1, 1, 24, {255, 255, 255})));
    const ProgramRun working = run();
    EXPECT_EQ(working.look.colouredPixels, 0) << "the installed texture was used";
    EXPECT_GT(working.look.brightest, specularMost) << "the white texture was not used";

    fs::remove(root / "work" / textureName);
    fs::remove(installedTexture());
    const ProgramRun none = run();
    EXPECT_EQ(none.look.colouredPixels, 0) << "a texture was found";
    EXPECT_LE(none.look.brightest, specularMost) << "more than the specular highlight shows";

    // Where the texture came from, or that there was none, is never told on the console.
    EXPECT_EQ(working.exit.lines, installed.exit.lines);
    EXPECT_EQ(none.exit.lines, installed.exit.lines);
    EXPECT_EQ(none.exit.errorLines, installed.exit.errorLines);
}

} // namespace
