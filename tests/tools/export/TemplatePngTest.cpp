// The PNG compiled into the exporter at build time is the one it used to encode on every run,
// byte for byte, and libpng reads it back as the painted template.
#include "TemplatePng.h"
#include "PngWriter.h"
#include "TemplatePainter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TemplatePngTest, EmbeddedBytesAreTheEncodedTemplate) {
    const icosphere::RgbImage painted = paintTemplate();
    std::vector<unsigned char> encoded;
    std::string error;
    ASSERT_TRUE(encodePng(painted, encoded, error)) << error;
    EXPECT_TRUE(templatePng() == encoded)
        << templatePng().size() << " bytes embedded, " << encoded.size() << " encoded now";

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(
        png_image_begin_read_from_memory(&image, templatePng().data(), templatePng().size()))
        << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(templateWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(templateHeight));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    EXPECT_TRUE(pixels == painted.rgb);
}

} // namespace
