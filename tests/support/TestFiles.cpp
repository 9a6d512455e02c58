/*
 * Loads whole files as raw bytes and picks little-endian numbers out of such buffers. A file that
 * cannot be opened looks the same as an empty one.
 */
#include "TestFiles.h"

#include <cstdio>

std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return bytes;
    }
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(f);
    return bytes;
}

std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    // Widened before shifting, so a top byte of 0x80 or more does not overflow int.
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}
