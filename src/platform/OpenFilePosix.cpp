/*
 * Hands the path's narrow bytes to fopen without converting them.
 */
#include "OpenFile.h"

std::FILE* openFileToRead(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "rb");
}
