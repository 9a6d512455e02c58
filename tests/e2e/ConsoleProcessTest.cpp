// The launcher behind the end-to-end tests, checked with the shell so its faults do not pass
// for the program's.
#include "ConsoleProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

using e2e::ConsoleProcess;
using e2e::ExitResult;
using e2e::LaunchOptions;
using e2e::Millis;

// Runs the script with sh -c, so a test can state the child's behaviour in one line of shell.
// Arguments appended after the script become its $0, $1 and so on.
LaunchOptions shell(const std::string& script) {
    LaunchOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", script};
    return options;
}

TEST(ConsoleProcessTest, ChildGetsChosenArgvDirectoryAndEnvironment) {
    // Set in the test's own environment, which the child would otherwise inherit. The script's
    // ${E2E_REMOVED-gone} prints "gone" only when the variable is truly unset, not when it is
    // empty.
    setenv("E2E_REMOVED", "present", 1);
    LaunchOptions options = shell("echo \"$0\"; echo \"$1\"; pwd; echo \"${E2E_REMOVED-gone}\"; "
                                  "echo \"$E2E_ADDED\"");
    options.arguments.push_back("first argument"); // $0 for sh -c
    options.arguments.push_back("second");
    options.workingDirectory = "/tmp";
    options.unsetEnvironment = {"E2E_REMOVED"};
    // The value holds a space and an equals sign, so cutting it at either would show.
    options.setEnvironment = {{"E2E_ADDED", "a b=c"}};
    ConsoleProcess process;
    ASSERT_TRUE(process.start(options)) << process.error();
    const ExitResult exit = process.waitForExit(Millis(10000));

    const std::vector<std::string> expected = {"first argument", "second", "/tmp", "gone", "a b=c"};
    EXPECT_EQ(exit.lines, expected) << e2e::formatConsole(exit);
    unsetenv("E2E_REMOVED");
}

TEST(ConsoleProcessTest, KeepsBothStreamsLastUnendedLineAndExitStatus) {
    ConsoleProcess process;
    // The printf output has an empty line in the middle and no newline after "three"; both must
    // survive as lines of their own.
    ASSERT_TRUE(process.start(shell("echo one; echo oops >&2; printf 'two\\n\\nthree'; exit 3")));
    const ExitResult exit = process.waitForExit(Millis(10000));

    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.lines, (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_EQ(exit.errorLines, std::vector<std::string>{"oops"});
}

TEST(ConsoleProcessTest, LinesArriveWhileRunningAndAHungChildIsKilled) {
    ConsoleProcess process;
    // With exec, sleep takes over the shell's process, so the memory reading and the kill reach
    // sleep itself and no grandchild is left behind.
    ASSERT_TRUE(process.start(shell("echo started; exec sleep 60")));
    ASSERT_TRUE(process.waitForLine("started", Millis(10000)));
    EXPECT_TRUE(process.running());
    EXPECT_GT(process.residentKb(), 0);

    // The 100 ms limit runs out long before the 60 second sleep, which forces the kill.
    const ExitResult exit = process.waitForExit(Millis(100));
    EXPECT_TRUE(exit.timedOut);
    EXPECT_EQ(exit.signal, SIGKILL);
    EXPECT_EQ(exit.lines, std::vector<std::string>{"started"});
    // Once the child is gone there is no memory to measure, and -1 says so.
    EXPECT_EQ(process.residentKb(), -1);
}

TEST(ConsoleProcessTest, WaitForLineGivesUpWhenOutputEnds) {
    ConsoleProcess process;
    ASSERT_TRUE(process.start(shell("echo a; echo b")));
    // Bounded by the end of output, not by the long timeout.
    EXPECT_FALSE(process.waitForLine("c", Millis(60000)));
    // Lines already received are searched even with a zero timeout; the result is a zero-based
    // index, so "b" is 1.
    EXPECT_EQ(process.waitForLine("b", Millis(0)), 1u);
}

TEST(ConsoleProcessTest, MissingProgramFailsToStartWithItsPath) {
    LaunchOptions options;
    options.program = "/nonexistent/icosphere";
    ConsoleProcess process;
    EXPECT_FALSE(process.start(options));
    EXPECT_NE(process.error().find("/nonexistent/icosphere"), std::string::npos) << process.error();
}

} // namespace
