/*
 * Hands the path's wide characters to _wfopen without converting them.
 */
#include "OpenFile.h"

std::FILE* openFileToRead(const std::filesystem::path& path) {
    return _wfopen(path.c_str(), L"rb");
}
