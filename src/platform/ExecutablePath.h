#pragma once

#include <filesystem>

// The running program's own file, as the system names it (links resolved where the system has
// them), whatever path, link or working directory started it; never taken from argv[0]. Empty
// when the system cannot say. Each system has its own implementation file, chosen in CMake.
std::filesystem::path executablePath();
