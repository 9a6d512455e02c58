// The package's texture, as a file and as texture.js's bytes, holds exactly the painter's
// image: the net the program and icosphere-export use, pixel for pixel.
#include "TemplatePainter.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string packageDir = ICOSPHERE_NPM_DIR;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PNG bytes texture.js embeds: the string literal given to `base64`, decoded.
std::string embeddedPng(const std::string& module) {
    // When the name is missing, the inner find gives npos, the outer find started from npos gives
    // npos too, and the check below returns an empty string.
    const std::size_t start = module.find('\'', module.find("const base64"));
    const std::size_t end = module.find('\'', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    // Padding ends the loop: leftover bits that never reach eight are dropped.
    for (std::size_t i = start + 1; i < end && module[i] != '='; ++i) {
        bits = (bits << 6) | static_cast<unsigned>(alphabet.find(module[i]));
        count += 6;
        // Each character adds six bits and a byte leaves once eight are waiting, so four
        // characters make three bytes. With "iV", the values 34 and 21 give bits = 2197 and count
        // = 12; count drops to 4 and 2197 >> 4 is 137, or 0x89, the first byte of a PNG.
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFFu));
        }
    }
    return bytes;
}

// Decodes to 8-bit RGB rows top first; empty with `error` set when libpng refuses the bytes.
RgbImage decodePng(const std::string& bytes, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        // Set after the header is read, which fills in the file's own format, and before
        // PNG_IMAGE_SIZE, which sizes the buffer from it: three bytes a pixel here.
        png.format = PNG_FORMAT_RGB;
        image.width = static_cast<int>(png.width);
        image.height = static_cast<int>(png.height);
        image.rgb.resize(PNG_IMAGE_SIZE(png));
        if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
            return image;
        }
    }
    // Reached when either read call fails; a partly filled image is dropped, and the message is
    // what tells the caller of the failure.
    error = png.message;
    png_image_free(&png);
    return {};
}

// Pairs a name for failure messages with a way to fetch the PNG bytes. The lambdas capture
// nothing, so they convert to plain function pointers, and the files are read only when the test
// calls them.
struct Source {
    const char* name;
    std::string (*bytes)();
};
const Source sources[] = {
    {"icosahedron_template.png", [] { return readText(packageDir + "/icosahedron_template.png"); }},
    {"texture.js", [] { return embeddedPng(readText(packageDir + "/texture.js")); }},
};

TEST(NpmTextureTest, IsThePaintersImage) {
    const RgbImage painted = paintTemplate();
    for (const Source& source : sources) {
        const std::string bytes = source.bytes();
        // A file that cannot be opened reads as empty text, and empty text holds no literal to
        // decode, so both sources stop here before libpng sees them.
        ASSERT_FALSE(bytes.empty())
            << source.name << ": not found in " << packageDir << " (build it with \"make npm\")";
        std::string error;
        const RgbImage decoded = decodePng(bytes, error);
        ASSERT_EQ(error, "") << source.name;
        // The sizes must match before the loop, which indexes both images by the painted one's
        // length.
        ASSERT_EQ(decoded.width, painted.width) << source.name;
        ASSERT_EQ(decoded.height, painted.height) << source.name;
        long differing = 0;
        for (std::size_t i = 0; i < painted.rgb.size(); i += 3) {
            // Compares the three channels as one pixel, so a pixel wrong in several channels still
            // counts once.
            differing += std::memcmp(&decoded.rgb[i], &painted.rgb[i], 3) != 0;
        }
        EXPECT_EQ(differing, 0) << source.name << ": pixels unlike the painter's";
    }
}

} // namespace
