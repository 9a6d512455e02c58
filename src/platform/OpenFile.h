#pragma once

#include <cstdio>
#include <filesystem>

// Opens the file at `path` to read its bytes ("rb"), or nullptr. The path goes to the system as
// it holds it: on Windows as UTF-16, so that a folder named outside the ANSI code page opens too
// (a narrow fopen could not name it). Each system has its own implementation file, chosen in
// CMake.
std::FILE* openFileToRead(const std::filesystem::path& path);
