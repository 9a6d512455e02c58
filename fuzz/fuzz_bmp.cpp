// Feeds arbitrary bytes to BmpReader through an in-memory stream. Beyond the sanitizers'
// checks, it holds the reader to its contract: a success hands out dataSize readable bytes in
// both buffers, a failure leaves nothing behind, and a second read of the same bytes agrees.
#include "BmpReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkResult(const BmpReader& reader, bool ok) {
    if (!ok) {
        require(reader.width() == 0 && reader.height() == 0 && reader.bitCount() == 0);
        require(reader.dataSize() == 0 && reader.pixels() == nullptr);
        require(reader.rgbPixels() == nullptr && reader.errorText() != "No error.");
        return;
    }
    require(reader.errorText() == "No error.");
    require(reader.width() > 0 && reader.height() > 0 && reader.bitCount() >= 8);
    require(reader.dataSize() > 0 && reader.pixels() != nullptr && reader.rgbPixels() != nullptr);
    // Touch every byte so that ASan sees any buffer shorter than dataSize.
    const auto size = static_cast<std::size_t>(reader.dataSize());
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        sum += reader.pixels()[i] ^ reader.rgbPixels()[i];
    }
    if (reader.bitCount() != 24 && reader.bitCount() != 32) {
        require(sum == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    BmpReader reader;
    const bool ok = reader.read(file);
    checkResult(reader, ok);
    const std::vector<unsigned char> first =
        ok ? std::vector<unsigned char>(reader.rgbPixels(), reader.rgbPixels() + reader.dataSize())
           : std::vector<unsigned char>();
    const std::string firstError = reader.errorText();

    require(reader.read(file) == ok);
    require(reader.errorText() == firstError);
    if (ok) {
        require(std::memcmp(first.data(), reader.rgbPixels(), first.size()) == 0);
    }
    std::fclose(file);
    return 0;
}
