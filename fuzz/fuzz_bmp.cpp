// Feeds arbitrary bytes to BmpReader through an in-memory stream. Beyond the sanitizers'
// checks, it holds the reader to its contract: a success hands out dataSize readable bytes in
// both buffers, a failure leaves nothing behind, and a second read of the same bytes agrees.
#include <icosphere/BmpReader.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using icosphere::BmpReader;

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

// Bytes a header at these offsets would make the reader allocate (in double: the fields may
// hold anything).
double declaredImageBytes(const std::uint8_t* data, std::size_t size) {
    if (size < 30) {
        return 0;
    }
    auto field = [data](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | data[at + static_cast<std::size_t>(i)];
        }
        return v;
    };
    const double width = static_cast<std::int32_t>(field(18, 4));
    const double height = static_cast<std::int32_t>(field(22, 4));
    const double bits = static_cast<std::int16_t>(field(28, 2));
    return std::fabs(width) * std::fabs(height) * std::fabs(bits) / 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A few bytes of RLE8 may declare an image of hundreds of megabytes, all zero; such inputs
    // take the same paths as small ones and would only slow the search down.
    if (declaredImageBytes(data, size) > 4.0 * 1024 * 1024) {
        return 0;
    }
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
