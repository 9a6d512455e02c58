#include "BmpReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace icosphere {

namespace {

// The fixed-offset header fields read from every file; the masks end at byte 70.
constexpr std::size_t kHeaderBytes = 70;
// The 14-byte file header and the 40-byte info header hold every field but the masks.
constexpr std::size_t kInfoHeaderEnd = 54;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiBitfields = 3;

// |height| x bitCount x width must fit in 32 bits, which keeps dataSize below 256 MiB.
constexpr std::int64_t kMaxSizeProduct = std::numeric_limits<std::int32_t>::max();
// Encoded RLE8 data is read whole, so it is held to the same bound as the image.
constexpr std::int64_t kMaxEncodedBytes = std::int64_t{1} << 28;

const char* const kOpenFailed = "Failed to open a BMP file to read.";
const char* const kHeaderShort = "File is too short for its header.";
const char* const kBadMagic = "Magic ID is invalid.";
const char* const kBadFormat = "Unsupported format.";
const char* const kBadCompression = "Unsupported compression mode.";
const char* const kBadBitfields = "Unsupported BI_BITFILEDS mode.";
const char* const kBadWidth = "Image width is not positive.";
const char* const kNoRows = "Image height is zero.";
const char* const kTooLarge = "Image is too large.";
const char* const kOffsetPastEnd = "Pixel data offset lies past the end of the file.";
const char* const kPixelsShort = "Pixel data is shorter than the image size.";
const char* const kRleOverrun = "RLE8 data runs past the end of the image.";
const char* const kRleNoEnd = "RLE8 data ends without an end-of-bitmap code.";
const char* const kReadFailed = "Failed to read the BMP file.";

struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t masks[4] = {};
};

// Sizes derived from the header, in 64 bits so that no product can overflow.
struct PixelLayout {
    std::int64_t rows = 0;
    std::int64_t rowBytes = 0;
    std::int64_t stride = 0;   // row bytes plus the padding to a multiple of 4
    std::int64_t dataSize = 0; // (|height| x bitCount x width) / 8
    std::int64_t rowsSpan = 0; // file bytes from the offset to the end of the last row
};

std::uint32_t u16At(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t u32At(const unsigned char* p) {
    return u16At(p) | u16At(p + 2) << 16;
}

BmpHeader parseHeader(const unsigned char* bytes) {
    BmpHeader header;
    header.pixelOffset = u32At(bytes + 10);
    header.width = static_cast<std::int32_t>(u32At(bytes + 18));
    header.height = static_cast<std::int32_t>(u32At(bytes + 22));
    header.bitCount = static_cast<std::int16_t>(u16At(bytes + 28));
    header.compression = u32At(bytes + 30);
    for (int i = 0; i < 4; ++i) {
        header.masks[i] = u32At(bytes + 54 + 4 * i);
    }
    return header;
}

int setBits(std::uint32_t value) {
    int count = 0;
    for (; value != 0; value &= value - 1) {
        ++count;
    }
    return count;
}

// The format tests, in their fixed order; the first failing one names the fault.
const char* checkHeader(const unsigned char* bytes, std::size_t count) {
    if (count < kInfoHeaderEnd) {
        return kHeaderShort;
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        return kBadMagic;
    }
    const BmpHeader header = parseHeader(bytes);
    if (header.bitCount < 8) {
        return kBadFormat;
    }
    if (header.compression != kBiRgb && header.compression != kBiRle8 &&
        header.compression != kBiBitfields) {
        return kBadCompression;
    }
    if (header.compression == kBiBitfields) {
        if (count < kHeaderBytes) {
            return kHeaderShort;
        }
        for (std::uint32_t mask : header.masks) {
            if (setBits(mask) > 8) {
                return kBadBitfields;
            }
        }
    }
    return nullptr;
}

const char* planLayout(const BmpHeader& header, PixelLayout& layout) {
    if (header.width <= 0) {
        return kBadWidth;
    }
    if (header.height == 0) {
        return kNoRows;
    }
    const std::int64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
    // bitCount x width fits in 47 bits; the check divides so that the product never overflows.
    const std::int64_t rowBits = std::int64_t{header.bitCount} * header.width;
    if (rowBits > kMaxSizeProduct / rows) {
        return kTooLarge;
    }
    const std::int64_t product = rows * rowBits;
    layout.rows = rows;
    layout.rowBytes = rowBits / 8;
    layout.stride = layout.rowBytes + (4 - layout.rowBytes % 4) % 4;
    layout.dataSize = product / 8;
    layout.rowsSpan = (rows - 1) * layout.stride + layout.rowBytes;
    return nullptr;
}

bool fileLength(std::FILE* file, std::int64_t& length) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long end = std::ftell(file);
    length = end;
    return end >= 0;
}

bool readAt(std::FILE* file, std::int64_t offset, unsigned char* out, std::size_t count) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    return count == 0 || std::fread(out, 1, count, file) == count;
}

// Moves row k from its padded place k x stride to k x rowBytes; the rows only move forward.
void compactRows(std::vector<unsigned char>& pixels, const PixelLayout& layout) {
    const auto rowBytes = static_cast<std::size_t>(layout.rowBytes);
    const auto stride = static_cast<std::size_t>(layout.stride);
    for (std::size_t k = 1; k < static_cast<std::size_t>(layout.rows); ++k) {
        std::memmove(pixels.data() + k * rowBytes, pixels.data() + k * stride, rowBytes);
    }
}

// BI_RGB and BI_BITFIELDS: the rows lie at their padded stride; only the bytes they need (and
// at least dataSize) are read, so a long tail after them costs nothing.
const char* readRows(std::FILE* file, std::int64_t offset, std::int64_t available,
                     const PixelLayout& layout, std::vector<unsigned char>& pixels) {
    const std::int64_t need = std::max(layout.rowsSpan, layout.dataSize);
    if (available < need) {
        return kPixelsShort;
    }
    pixels.resize(static_cast<std::size_t>(need));
    if (!readAt(file, offset, pixels.data(), pixels.size())) {
        return kReadFailed;
    }
    if (layout.stride != layout.rowBytes && layout.rows > 1) {
        compactRows(pixels, layout);
    }
    pixels.resize(static_cast<std::size_t>(layout.dataSize));
    return nullptr;
}

// Where the RLE8 decoder writes next: a row of the image as stored and a byte within it.
struct RleCursor {
    std::size_t row = 0;
    std::size_t column = 0;
};

// The part of a run of `count` bytes at the cursor that falls inside its row. Encoders pad
// every row's runs to the 4-byte width, so the bytes past the row's end are dropped, not refused.
struct RowSpan {
    unsigned char* at = nullptr;
    std::size_t count = 0;
};

RowSpan spanInRow(std::vector<unsigned char>& out, const RleCursor& cursor, std::size_t count,
                  std::size_t rowBytes) {
    if (cursor.column >= rowBytes) {
        return {};
    }
    return {out.data() + cursor.row * rowBytes + cursor.column,
            std::min(count, rowBytes - cursor.column)};
}

// Decodes BI_RLE8 pairs into `out`, which holds dataSize zero bytes: the stored rows, rowBytes
// each. End-of-line moves to the start of the next row and a delta moves right and down; bytes
// the codes never reach stay zero, and so does all that an early end-of-bitmap skips. A run in a
// row below the image or a cut-off stream fails rather than pass off a guess as the image.
const char* decodeRle8(const std::vector<unsigned char>& in, const PixelLayout& layout,
                       std::vector<unsigned char>& out) {
    const auto rows = static_cast<std::size_t>(layout.rows);
    const auto rowBytes = static_cast<std::size_t>(layout.rowBytes);
    RleCursor cursor;
    std::size_t at = 0;
    for (;;) {
        if (in.size() - at < 2) {
            return kRleNoEnd;
        }
        const std::size_t first = in[at];
        const std::size_t second = in[at + 1];
        at += 2;
        if (first != 0) {
            if (cursor.row >= rows) {
                return kRleOverrun;
            }
            const RowSpan span = spanInRow(out, cursor, first, rowBytes);
            std::fill_n(span.at, span.count, static_cast<unsigned char>(second));
            cursor.column += first;
        } else if (second == 0) {
            ++cursor.row;
            cursor.column = 0;
        } else if (second == 1) {
            return nullptr;
        } else if (second == 2) {
            if (in.size() - at < 2) {
                return kRleNoEnd;
            }
            cursor.column += in[at];
            cursor.row += in[at + 1];
            at += 2;
        } else {
            if (in.size() - at < second) {
                return kRleNoEnd;
            }
            if (cursor.row >= rows) {
                return kRleOverrun;
            }
            const RowSpan span = spanInRow(out, cursor, second, rowBytes);
            if (span.count > 0) {
                std::memcpy(span.at, in.data() + at, span.count);
            }
            cursor.column += second;
            at += second;
            // An odd run is padded to a whole pair; a missing pad byte ends the stream.
            if (second % 2 != 0 && at < in.size()) {
                ++at;
            }
        }
    }
}

const char* readRle8(std::FILE* file, std::int64_t offset, std::int64_t available,
                     const PixelLayout& layout, std::vector<unsigned char>& pixels) {
    if (available > kMaxEncodedBytes) {
        return kTooLarge;
    }
    std::vector<unsigned char> encoded(static_cast<std::size_t>(available));
    if (!readAt(file, offset, encoded.data(), encoded.size())) {
        return kReadFailed;
    }
    pixels.assign(static_cast<std::size_t>(layout.dataSize), 0);
    return decodeRle8(encoded, layout, pixels);
}

} // namespace

bool BmpReader::read(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return fail(kOpenFailed);
    }
    const bool ok = read(file);
    std::fclose(file);
    return ok;
}

bool BmpReader::read(std::FILE* file) {
    reset();
    if (file == nullptr) {
        return fail(kOpenFailed);
    }
    unsigned char bytes[kHeaderBytes] = {};
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return fail(kReadFailed);
    }
    const std::size_t count = std::fread(bytes, 1, kHeaderBytes, file);
    if (std::ferror(file)) {
        return fail(kReadFailed);
    }
    if (const char* error = checkHeader(bytes, count)) {
        return fail(error);
    }
    const BmpHeader header = parseHeader(bytes);
    std::int64_t length = 0;
    if (!fileLength(file, length)) {
        return fail(kReadFailed);
    }
    PixelLayout layout;
    if (const char* error = planLayout(header, layout)) {
        return fail(error);
    }
    if (header.pixelOffset > length) {
        return fail(kOffsetPastEnd);
    }
    const std::int64_t available = length - header.pixelOffset;
    const char* error = header.compression == kBiRle8
                            ? readRle8(file, header.pixelOffset, available, layout, pixels_)
                            : readRows(file, header.pixelOffset, available, layout, pixels_);
    if (error != nullptr) {
        return fail(error);
    }
    width_ = header.width;
    height_ = static_cast<int>(layout.rows);
    bitCount_ = header.bitCount;
    dataSize_ = static_cast<int>(layout.dataSize);
    if (header.height > 0) {
        flipRows(header.height);
    }
    makeRgbPixels();
    return true;
}

void BmpReader::reset() {
    width_ = 0;
    height_ = 0;
    bitCount_ = 0;
    dataSize_ = 0;
    std::vector<unsigned char>().swap(pixels_);
    std::vector<unsigned char>().swap(rgbPixels_);
    errorText_ = "No error.";
}

bool BmpReader::fail(const char* message) {
    reset();
    errorText_ = message;
    return false;
}

// Bottom-up files store the last row first. The flip works on width x whole bytes per pixel,
// which is the row size for every bit count that is a multiple of 8 and never more than it.
void BmpReader::flipRows(int storedHeight) {
    const std::size_t rowSize =
        static_cast<std::size_t>(width_) * static_cast<std::size_t>(bitCount_ / 8);
    const auto rows = static_cast<std::size_t>(storedHeight);
    for (std::size_t i = 0; i < rows / 2; ++i) {
        unsigned char* top = pixels_.data() + i * rowSize;
        unsigned char* bottom = pixels_.data() + (rows - 1 - i) * rowSize;
        std::swap_ranges(top, top + rowSize, bottom);
    }
}

void BmpReader::makeRgbPixels() {
    rgbPixels_ = pixels_;
    if (bitCount_ != 24 && bitCount_ != 32) {
        return;
    }
    const int step = bitCount_ / 8;
    if (dataSize_ <= 0 || dataSize_ % step != 0) {
        return;
    }
    for (std::size_t i = 0; i < rgbPixels_.size(); i += static_cast<std::size_t>(step)) {
        std::swap(rgbPixels_[i], rgbPixels_[i + 2]);
    }
}

} // namespace icosphere
