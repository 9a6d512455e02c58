/*
 * Probes candidate paths in order of preference and returns the first that exists, leaving the
 * opening to the caller.
 */
#include "TexturePath.h"

#include "ExecutablePath.h"

#include <filesystem>
#include <system_error>

std::filesystem::path textureFilePath(const char* fileName) {
    // Given an error_code, exists() answers a failed lookup with false instead of throwing, so the
    // search goes on.
    std::error_code error;
    if (std::filesystem::exists(fileName, error)) {
        return fileName;
    }
    const std::filesystem::path program = executablePath();
    if (program.empty()) {
        return fileName;
    }
    // ICOSPHERE_DATA_FROM_BIN: the data folder relative to the executable's, as installed.
    const std::filesystem::path installed =
        program.parent_path() / ICOSPHERE_DATA_FROM_BIN / fileName;
    if (std::filesystem::exists(installed, error)) {
        return installed;
    }
    return fileName;
}
