// The program's own path as this system gives it: the test program's file, whole and absolute,
// whatever the working directory.
#include "ExecutablePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

void expectThisTestProgram(const fs::path& program) {
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(program.is_absolute()) << program;
    EXPECT_EQ(program.filename(), fs::path(ICOSPHERE_TEST_PROGRAM_NAME)) << program;
    std::error_code error;
    EXPECT_TRUE(fs::is_regular_file(program, error)) << program;
}

TEST(ExecutablePath, NamesTheRunningProgramsFile) {
    expectThisTestProgram(executablePath());
}

// Started from one folder, asked from another: the answer is the same file.
TEST(ExecutablePath, DoesNotDependOnTheWorkingDirectory) {
    const fs::path before = executablePath();
    const fs::path startedIn = fs::current_path();
    fs::current_path(fs::path(before).root_path());
    const fs::path after = executablePath();
    fs::current_path(startedIn);
    expectThisTestProgram(after);
    EXPECT_EQ(after, before);
}

} // namespace
