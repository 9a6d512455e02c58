/*
 * Starts a program in a given folder, waits for its end up to kTimeout and hands back its exit
 * result; runTool first looks the name up, then goes through run.
 */
#include "ExportProcess.h"

#include "ProcessTools.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

std::string makeFolder(const std::string& name) {
    const std::string folder = makeUniqueFolder(::testing::TempDir() + "export_" + name + "_");
    // Records the failure without ending the test, so the caller may receive an empty path.
    EXPECT_FALSE(folder.empty()) << name << ": " << std::strerror(errno);
    return folder;
}

e2e::ExitResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder,
                    std::vector<std::pair<std::string, std::string>> environment) {
    e2e::LaunchOptions options;
    options.program = program;
    options.arguments = arguments;
    options.workingDirectory = folder;
    options.setEnvironment = std::move(environment);
    e2e::ConsoleProcess process;
    if (!process.start(options)) {
        ADD_FAILURE() << "cannot start " << program << ": " << process.error();
        // ADD_FAILURE does not throw or leave the test; the caller goes on with a default result.
        return {};
    }
    return process.waitForExit(kTimeout);
}

e2e::ExitResult runTool(const std::string& name, const std::vector<std::string>& arguments,
                        const std::string& folder,
                        std::vector<std::pair<std::string, std::string>> environment) {
    const std::string program = e2e::findExecutable(name);
    // ScratchMount looks a tool up before calling this, so that a missing one can skip a test
    // instead of failing it here.
    if (program.empty()) {
        ADD_FAILURE() << name << " is not installed (scripts/install-deps.sh test installs it)";
        return {};
    }
    return run(program, arguments, folder, std::move(environment));
}
