// The exporter's file tests run programs as a user does: in a folder of their own, with their
// console collected, the real icosphere-export and the independent tools that read its files.
#pragma once

#include "ConsoleProcess.h"

#include <string>
#include <utility>
#include <vector>

// Long enough for the largest export of the tests on a loaded two-core machine.
inline constexpr e2e::Millis kTimeout{120000};

// A new folder in the test's scratch folder, "export_NAME_XXXXXX".
std::string makeFolder(const std::string& name);

// Runs `program` in `folder` to its end; a program that cannot start fails the test.
e2e::ExitResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder,
                    std::vector<std::pair<std::string, std::string>> environment = {});

// The same for a tool found on PATH; one not installed fails the test, naming it.
e2e::ExitResult runTool(const std::string& name, const std::vector<std::string>& arguments,
                        const std::string& folder,
                        std::vector<std::pair<std::string, std::string>> environment = {});
