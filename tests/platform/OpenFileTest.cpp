// Files opened by their path as the system holds it: names beyond ASCII (on Windows beyond the
// ANSI code page) open, the bytes come back exactly (no line-end or end-of-file translation), and
// a missing file gives nullptr.
#include "OpenFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Bytes a text-mode stream would change: CR LF, a lone LF, Ctrl-Z, NUL.
const char contentBytes[] = "one\r\ntwo\nthree\x1a four\0five";
const std::string contents(contentBytes, sizeof contentBytes - 1);

std::string readAll(std::FILE* file) {
    std::string bytes;
    char buffer[64];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, n);
    }
    return bytes;
}

struct NameCase {
    const char* label;
    const char* utf8; // the file's name
};

const NameCase nameCases[] = {
    {"Plain", "plain.bmp"},
    {"Space", "with space.bmp"},
    {"Latin1", "\xc3\xa6\xc3\xb8.bmp"},                 // æø: in most ANSI code pages
    {"Beyond", "\xcf\x88\xe6\x97\xa5\xe6\x9c\xac.bmp"}, // ψ日本: in no single one
};

std::string caseName(const ::testing::TestParamInfo<NameCase>& info) {
    return info.param.label;
}

class OpenFileTest : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override {
        // A folder of this test's own: ctest runs the cases in parallel.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(::testing::TempDir()) / "open-file" / test->name();
        std::error_code error;
        fs::create_directories(folder_, error);
        ASSERT_FALSE(error) << folder_;
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    fs::path folder_;
};

TEST_P(OpenFileTest, ReadsTheBytesAsWritten) {
    const fs::path path = folder_ / fs::u8path(GetParam().utf8);
    {
        std::ofstream out(path, std::ios::binary);
        out << contents;
        ASSERT_TRUE(out.good()) << path;
    }
    std::FILE* file = openFileToRead(path);
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(readAll(file), contents);
    std::fclose(file);
}

TEST_P(OpenFileTest, MissingFileGivesNull) {
    std::FILE* file = openFileToRead(folder_ / fs::u8path(GetParam().utf8));
    EXPECT_EQ(file, nullptr);
    if (file != nullptr) {
        std::fclose(file);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, OpenFileTest, ::testing::ValuesIn(nameCases), caseName);

} // namespace
