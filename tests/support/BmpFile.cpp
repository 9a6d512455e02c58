#include "BmpFile.h"

#include <cstdio>

namespace {

void put16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v);
    put16(out, at + 2, v >> 16);
}

} // namespace

std::vector<unsigned char> makeBmp(int width, int height, int bitCount,
                                   const std::vector<unsigned char>& rows) {
    const int rowBytes = width * bitCount / 8;
    const int stride = (rowBytes + 3) / 4 * 4;
    const int paletteBytes = bitCount == 8 ? 256 * 4 : 0;
    const std::size_t offset = 54 + paletteBytes;
    std::vector<unsigned char> out(offset + static_cast<std::size_t>(stride) * height, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    put32(out, 10, static_cast<std::uint32_t>(offset));
    put32(out, 14, 40);
    put32(out, 18, static_cast<std::uint32_t>(width));
    put32(out, 22, static_cast<std::uint32_t>(height));
    put16(out, 26, 1);
    put16(out, 28, static_cast<std::uint32_t>(bitCount));
    for (int y = 0; y < height; ++y) {
        const int fileRow = height - 1 - y;
        for (int i = 0; i < rowBytes; ++i) {
            out[offset + static_cast<std::size_t>(fileRow) * stride + i] =
                rows[static_cast<std::size_t>(y) * rowBytes + i];
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
