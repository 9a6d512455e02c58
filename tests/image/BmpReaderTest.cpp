/*
 * Checks that BmpReader decodes well-formed BMP files to the expected size, bit depth and pixels,
 * and that a failed read leaves its error text and an empty reader. The cases come from the tables
 * behind bmpFailureCases and bmpSuccessCases, which drive the parameterised suites at the end.
 * Bytes reach the reader by two routes, a temporary file read by path and a MemoryStream read as a
 * FILE*. Several tests reuse one reader, so state left from an earlier read would show up.
 */
#include "BmpBuilder.h"
#include "BmpCases.h"
#include "MemoryStream.h"

#include <icosphere/BmpReader.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using icosphere::BmpReader;

namespace {

using Bytes = std::vector<unsigned char>;

// Returns the path even when the file could not be written. The checks are EXPECT because gtest's
// ASSERT macros need a function that returns void.
std::string writeTempFile(const std::string& name, const Bytes& bytes) {
    const std::string path = ::testing::TempDir() + "bmp_reader_" + name + ".bmp";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr) {
        // An empty case still creates its file, with zero length.
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::fclose(file);
    }
    return path;
}

// A null buffer becomes an empty vector, so a missing image shows as a failed comparison instead
// of a read through null.
Bytes copyOf(const unsigned char* data, int size) {
    return data == nullptr ? Bytes{} : Bytes(data, data + size);
}

void expectEmpty(const BmpReader& reader) {
    EXPECT_EQ(reader.width(), 0);
    EXPECT_EQ(reader.height(), 0);
    EXPECT_EQ(reader.bitCount(), 0);
    EXPECT_EQ(reader.dataSize(), 0);
    EXPECT_EQ(reader.pixels(), nullptr);
    EXPECT_EQ(reader.rgbPixels(), nullptr);
}

// The size must match before the buffers are copied, because the bare pointers carry no length and
// dataSize() sets how much is read from both.
void expectDecoded(const BmpReader& reader, const BmpSuccessCase& expected) {
    EXPECT_EQ(reader.errorText(), "No error.");
    EXPECT_EQ(reader.width(), expected.width);
    EXPECT_EQ(reader.height(), expected.height);
    EXPECT_EQ(reader.bitCount(), expected.bitCount);
    ASSERT_EQ(reader.dataSize(), static_cast<int>(expected.pixels.size()));
    EXPECT_EQ(copyOf(reader.pixels(), reader.dataSize()), expected.pixels);
    EXPECT_EQ(copyOf(reader.rgbPixels(), reader.dataSize()), expected.rgbPixels);
}

// Copied because the vector it comes from is a temporary. The success table must hold at least one
// case, since front() is undefined on an empty vector.
const BmpSuccessCase& goodCase() {
    static const BmpSuccessCase good = bmpSuccessCases().front();
    return good;
}

TEST(BmpReaderTest, NewReaderIsEmpty) {
    const BmpReader reader;
    expectEmpty(reader);
    EXPECT_EQ(reader.errorText(), "No error.");
}

TEST(BmpReaderTest, MissingFileFails) {
    BmpReader reader;
    EXPECT_FALSE(reader.read(::testing::TempDir() + "no_such_dir/missing.bmp"));
    EXPECT_EQ(reader.errorText(), "Failed to open a BMP file to read.");
    expectEmpty(reader);
}

TEST(BmpReaderTest, NullStreamFails) {
    BmpReader reader;
    EXPECT_FALSE(reader.read(static_cast<std::FILE*>(nullptr)));
    EXPECT_EQ(reader.errorText(), "Failed to open a BMP file to read.");
}

TEST(BmpReaderTest, StreamIsReadFromItsStartAndLeftOpen) {
    MemoryStream stream(goodCase().file);
    ASSERT_NE(stream.get(), nullptr);
    // Starting at offset 30 makes the read fail unless the reader goes back to the start itself.
    ASSERT_EQ(std::fseek(stream.get(), 30, SEEK_SET), 0);
    BmpReader reader;
    ASSERT_TRUE(reader.read(stream.get())) << reader.errorText();
    expectDecoded(reader, goodCase());
    EXPECT_EQ(std::fseek(stream.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(stream.get()), 'B');
}

TEST(BmpReaderTest, SecondReadReplacesTheFirstImage) {
    const std::vector<BmpSuccessCase> cases = bmpSuccessCases();
    BmpReader reader;
    for (const BmpSuccessCase& expected : cases) {
        MemoryStream stream(expected.file);
        ASSERT_TRUE(reader.read(stream.get())) << expected.name << ": " << reader.errorText();
        expectDecoded(reader, expected);
    }
}

// RLE8 data is read whole, so a pixel data tail beyond 256 MiB is refused before any reading;
// the file is sparse, so the test costs no disk space.
TEST(BmpReaderTest, RleDataOver256MiBIsRefused) {
    BmpDescription description;
    description.bitCount = 8;
    description.compression = 1;
    description.pixelData = {1, 0, 0, 1};
    const std::string path = writeTempFile("rle_over_limit", buildBmp(description));
    // "r+b" keeps the bytes just written, where "wb" would truncate them.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    // Seeking alone does not lengthen a file; the single byte written at 70 + 268435456 =
    // 268435526 does.
    ASSERT_EQ(std::fseek(file, 70 + (1L << 28), SEEK_SET), 0);
    ASSERT_EQ(std::fputc(0, file), 0);
    std::fclose(file);

    BmpReader reader;
    EXPECT_FALSE(reader.read(path));
    EXPECT_EQ(reader.errorText(), "Image is too large.");
    std::remove(path.c_str());
}

class BmpFailureTest : public ::testing::TestWithParam<BmpFailureCase> {};

TEST_P(BmpFailureTest, FailsWithItsMessage) {
    const BmpFailureCase& bad = GetParam();
    BmpReader reader;
    EXPECT_FALSE(reader.read(writeTempFile(bad.name, bad.file)));
    EXPECT_EQ(reader.errorText(), bad.message);
    expectEmpty(reader);
}

TEST_P(BmpFailureTest, ResetsForTheNextRead) {
    const BmpFailureCase& bad = GetParam();
    BmpReader reader;
    MemoryStream good(goodCase().file);
    ASSERT_TRUE(reader.read(good.get()));

    MemoryStream stream(bad.file);
    EXPECT_FALSE(reader.read(stream.get()));
    EXPECT_EQ(reader.errorText(), bad.message);
    expectEmpty(reader);

    // The same stream is read a second time without rewinding here, which relies on read()
    // starting from the beginning.
    EXPECT_TRUE(reader.read(good.get()));
    expectDecoded(reader, goodCase());
}

class BmpSuccessTest : public ::testing::TestWithParam<BmpSuccessCase> {};

TEST_P(BmpSuccessTest, DecodesFromFile) {
    const BmpSuccessCase& expected = GetParam();
    BmpReader reader;
    ASSERT_TRUE(reader.read(writeTempFile(expected.name, expected.file))) << reader.errorText();
    expectDecoded(reader, expected);
}

// gtest builds test names from this, so case names must be unique within a table and use only
// letters, digits and underscores.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpFailureTest, ::testing::ValuesIn(bmpFailureCases()),
                         caseName<BmpFailureCase>);
INSTANTIATE_TEST_SUITE_P(Files, BmpSuccessTest, ::testing::ValuesIn(bmpSuccessCases()),
                         caseName<BmpSuccessCase>);

} // namespace
