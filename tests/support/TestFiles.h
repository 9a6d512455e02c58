#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The whole file; empty when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path);
// The little-endian 32-bit value at `offset` (which must leave four bytes).
std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t offset);
