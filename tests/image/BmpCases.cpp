/*
 * Builds small BMP files in memory and pairs each with the result a loader has to give: an error
 * message, or sizes and two pixel buffers. A case starts as a BmpDescription made by image,
 * good24, bitfields16 or rle8, is adjusted through with, and is turned into bytes by failure or
 * success. Several failure cases carry two faults at once and so fix which check comes first. Many
 * limits are tested from both sides, with a failing case one byte short and a succeeding one that
 * just fits. The two functions at the end collect the groups into one list each.
 */
#include "BmpCases.h"

#include "BmpBuilder.h"

#include <climits>
#include <functional>
#include <utility>

namespace {

using Bytes = std::vector<unsigned char>;

// The cases fix part of the order in which these may be reported: signature before bit count, bit
// count before compression, masks before width, and width before pixel offset.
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

constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiBitfields = 3;
// Five red, six green and five blue bits fill a 16-bit pixel, which leaves no bits for alpha.
const std::array<std::uint32_t, 4> kMasks565 = {0xF800, 0x07E0, 0x001F, 0};

// Sets only the fields a case usually varies; the rest keep the defaults of BmpDescription. A
// negative height means that rows are stored top-down, and compression 0 means plain pixels.
BmpDescription image(std::int32_t width, std::int32_t height, std::int16_t bitCount, Bytes data,
                     std::uint32_t compression = 0) {
    BmpDescription description;
    description.width = width;
    description.height = height;
    description.bitCount = bitCount;
    description.compression = compression;
    description.pixelData = std::move(data);
    return description;
}

// Takes the description by value, so the change is applied to a copy and the result can be passed
// straight on.
BmpDescription with(BmpDescription description,
                    const std::function<void(BmpDescription&)>& change) {
    change(description);
    return description;
}

// A valid 2 x 2 24-bit bottom-up image (rows of 6 bytes padded to 8): the base that failure
// cases break one field of.
BmpDescription good24() {
    return image(2, 2, 24, paddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}));
}

BmpDescription bitfields16(std::int32_t width, std::int32_t height, Bytes data) {
    BmpDescription description = image(width, height, 16, std::move(data), kBiBitfields);
    description.masks = kMasks565;
    return description;
}

BmpDescription rle8(std::int32_t width, std::int32_t height, Bytes encoded) {
    return image(width, height, 8, std::move(encoded), kBiRle8);
}

// The file is built here, so the case holds finished bytes and no longer depends on the
// description.
BmpFailureCase failure(const char* name, const BmpDescription& description, const char* message) {
    return {name, buildBmp(description), message};
}

// Cuts an otherwise valid file to the given number of bytes, which leaves the length as its only
// fault.
BmpFailureCase truncated(const char* name, std::size_t size, const char* message) {
    return failure(name, with(good24(), [size](BmpDescription& d) { d.truncateTo = size; }),
                   message);
}

void addHeaderFailures(std::vector<BmpFailureCase>& cases) {
    cases.push_back(truncated("EmptyFile", 0, kHeaderShort));
    cases.push_back(truncated("OnlyTheLetterB", 1, kHeaderShort));
    // The file header takes 14 bytes and the info header 40, so 53 bytes is one short of both.
    cases.push_back(truncated("CutInsideInfoHeader", 53, kHeaderShort));
    const std::pair<const char*, const char*> signatures[] = {{"SignatureBX", "BX"},
                                                              {"SignatureXM", "XM"},
                                                              {"SignatureMB", "MB"},
                                                              {"SignatureLowerCase", "bm"},
                                                              {"SignatureBThenZero", "B"}};
    // The lambda captures with an initialiser because C++17 does not allow a structured binding to
    // be captured by its plain name.
    for (const auto& [name, signature] : signatures) {
        cases.push_back(failure(
            name,
            with(good24(), [signature = signature](BmpDescription& d) { d.signature = signature; }),
            kBadMagic));
    }
    // A bit count of 1 is a fault of its own, so getting the signature message shows that the
    // signature is tested first.
    cases.push_back(failure("MagicTestedBeforeFormat",
                            with(good24(),
                                 [](BmpDescription& d) {
                                     d.signature = "XM";
                                     d.bitCount = 1;
                                 }),
                            kBadMagic));
}

void addFormatFailures(std::vector<BmpFailureCase>& cases) {
    // 7 lies just under 8, the smallest count a success case uses. The field is signed, so
    // negative counts are covered too, including the one whose negation does not fit in 16 bits.
    const std::pair<const char*, std::int16_t> bitCounts[] = {{"BitCount1", 1},
                                                              {"BitCount4", 4},
                                                              {"BitCount7", 7},
                                                              {"BitCount0", 0},
                                                              {"BitCountNegative24", -24},
                                                              {"BitCountMostNegative", SHRT_MIN}};
    for (const auto& [name, bits] : bitCounts) {
        cases.push_back(
            failure(name, with(good24(), [bits = bits](BmpDescription& d) { d.bitCount = bits; }),
                    kBadFormat));
    }
    // Both fields are bad here, and the bit count has to be the one reported.
    cases.push_back(failure("FormatTestedBeforeCompression",
                            with(good24(),
                                 [](BmpDescription& d) {
                                     d.bitCount = 4;
                                     d.compression = 2;
                                 }),
                            kBadFormat));
    // The success cases use only 0, 1 and 3. The last value would be negative if read as a signed
    // number, so a plain upper-bound comparison on a signed type would let it through.
    const std::pair<const char*, std::uint32_t> compressions[] = {
        {"CompressionRle4", 2},
        {"CompressionJpeg", 4},
        {"CompressionPng", 5},
        {"CompressionAlphaBitfields", 6},
        {"CompressionHighBitSet", 0x80000000u}};
    for (const auto& [name, compression] : compressions) {
        cases.push_back(failure(
            name,
            with(good24(),
                 [compression = compression](BmpDescription& d) { d.compression = compression; }),
            kBadCompression));
    }
}

void addBitfieldsFailures(std::vector<BmpFailureCase>& cases) {
    // All 16 low bits are set, twice what an 8-bit channel can hold.
    cases.push_back(failure(
        "BitfieldsRedMaskOf16Bits",
        with(bitfields16(2, 1, {1, 2, 3, 4}), [](BmpDescription& d) { d.masks[0] = 0xFFFF; }),
        kBadBitfields));
    // Nine set bits are one more than eight, the width of the masks in the accepted 32-bit case.
    cases.push_back(failure(
        "BitfieldsAlphaMaskOf9Bits",
        with(bitfields16(2, 1, {1, 2, 3, 4}), [](BmpDescription& d) { d.masks[3] = 0x1FF; }),
        kBadBitfields));
    // With a 40-byte info header the alpha mask tested is the first four pixel bytes.
    cases.push_back(failure("BitfieldsAlphaMaskFromPixelData",
                            with(bitfields16(2, 1, {0xFF, 0xFF, 0, 0}),
                                 [](BmpDescription& d) {
                                     // Header 14 + 40 plus three masks of 4 bytes ends at 66,
                                     // where the pixels start. The alpha mask would occupy bytes
                                     // 66 to 69, so FF FF 00 00 is read as 0xFFFF, which is 16
                                     // bits wide.
                                     d.headerSize = 40;
                                     d.pixelOffset = 66;
                                 }),
                            kBadBitfields));
    // The green mask and the width are both bad; the mask message has to win.
    cases.push_back(failure("BitfieldsMasksTestedBeforeWidth",
                            with(bitfields16(2, 1, {1, 2, 3, 4}),
                                 [](BmpDescription& d) {
                                     d.masks[1] = 0xFFFFFFFF;
                                     d.width = 0;
                                 }),
                            kBadBitfields));
    // The four masks occupy bytes 54 to 69, so a bitfields file needs 70 bytes before its pixels
    // and 69 is one short.
    cases.push_back(
        failure("BitfieldsWithoutAlphaMask",
                with(bitfields16(2, 1, {1, 2, 3, 4}), [](BmpDescription& d) { d.truncateTo = 69; }),
                kHeaderShort));
}

void addSizeFailures(std::vector<BmpFailureCase>& cases) {
    const std::pair<const char*, std::int32_t> widths[] = {
        {"WidthZero", 0}, {"WidthNegative", -2}, {"WidthMostNegative", INT_MIN}};
    for (const auto& [name, width] : widths) {
        cases.push_back(
            failure(name, with(good24(), [width = width](BmpDescription& d) { d.width = width; }),
                    kBadWidth));
    }
    cases.push_back(
        failure("HeightZero", with(good24(), [](BmpDescription& d) { d.height = 0; }), kNoRows));
    // The offset of 5000 also lies past the end of this file, but the width has to be reported.
    cases.push_back(failure(
        "WidthTestedBeforeOffset",
        with(image(0, 2, 24, {}), [](BmpDescription& d) { d.pixelOffset = 5000; }), kBadWidth));
    // The smallest 32-bit integer has no positive counterpart in 32 bits, so the row count has to
    // be worked out without overflowing before the size is refused.
    cases.push_back(failure("HeightMostNegative", image(1, INT_MIN, 8, {}), kTooLarge));
    // A row is only 32768 bytes, but 8192 rows make 2^28 bytes, so the limit has to apply to the
    // whole image and not just to one row.
    cases.push_back(failure("Rgba8192Square", image(8192, 8192, 32, {}), kTooLarge));
    cases.push_back(failure("MaximalFields", image(INT_MAX, INT_MAX, SHRT_MAX, {}), kTooLarge));
    // 2^28 pixels of 8 bits are 2^31 bits, one more than a signed 32-bit integer can hold.
    cases.push_back(failure("RowBitsOverLimit", image(1 << 28, 1, 8, {}), kTooLarge));
    // The data is a valid end-of-bitmap code, which is enough for a small image. The refusal
    // therefore has to come from the dimensions, not from the length of the encoded data.
    cases.push_back(failure("RleHeightOverLimit", rle8(1, 1 << 28, {0, 1}), kTooLarge));
    // One byte under the limit passes the size test and is then short of pixel data.
    cases.push_back(failure("RowBitsJustUnderLimit", image((1 << 28) - 1, 1, 8, {}), kPixelsShort));
}

void addPixelDataFailures(std::vector<BmpFailureCase>& cases) {
    // With no pixel data the file is 70 bytes long, so 71 is the first offset past its end. An
    // offset of exactly 70 passes this check and fails later, as OffsetAtEnd shows.
    cases.push_back(failure(
        "OffsetOnePastEnd",
        with(image(1, 1, 24, {}), [](BmpDescription& d) { d.pixelOffset = 71; }), kOffsetPastEnd));
    // Adding any size to this offset in 32 bits would wrap round to a small number and could pass
    // for a valid position.
    cases.push_back(
        failure("OffsetMaximal",
                with(image(1, 1, 24, {}), [](BmpDescription& d) { d.pixelOffset = 0xFFFFFFFF; }),
                kOffsetPastEnd));
    // Compressed images go through the same offset check, which has to come before the search for
    // an end code.
    cases.push_back(failure("RleOffsetPastEnd",
                            with(rle8(1, 1, {}), [](BmpDescription& d) { d.pixelOffset = 100; }),
                            kOffsetPastEnd));
    cases.push_back(failure("OffsetAtEnd", image(1, 1, 24, {}), kPixelsShort));
    // The last row needs its 9 bytes but not its padding: 12 + 8 bytes fall one short.
    cases.push_back(
        failure("LastRowOneByteShort", image(3, 2, 24, Bytes(12 + 8, 7)), kPixelsShort));
    // Row order does not change how many bytes are needed: 12 + 9 = 21, and 20 are present.
    cases.push_back(
        failure("TopDownLastRowOneByteShort", image(3, -2, 24, Bytes(12 + 8, 7)), kPixelsShort));
    // Two rows of two 4-byte pixels need 16 bytes and have no padding.
    cases.push_back(failure("Bitfields32BitOneByteShort",
                            with(image(2, 2, 32, Bytes(15, 7), kBiBitfields),
                                 [](BmpDescription& d) {
                                     d.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                                 }),
                            kPixelsShort));
    // Three 2-byte pixels make 6 bytes, padded to 8. The last row may omit its padding, so 8 + 6 =
    // 14 bytes are needed and 13 are given.
    cases.push_back(
        failure("BitfieldsOddWidthOneByteShort", bitfields16(3, 2, Bytes(13, 7)), kPixelsShort));
}

// The encoded data is a series of byte pairs. A non-zero first byte repeats the second that many
// times. After a zero first byte, 0 ends the line, 1 ends the bitmap, 2 is followed by a move
// right and down, and a larger number is followed by that many literal bytes, padded to an even
// count.
void addRleFailures(std::vector<BmpFailureCase>& cases) {
    // Runs in a row below the image: after end-of-line codes, after a delta down, after the image
    // is full.
    cases.push_back(failure("RleRunPastImage", rle8(2, 2, {0, 0, 0, 0, 1, 7, 0, 1}), kRleOverrun));
    // End of line leads to row 1 and the delta to row 2, which a two-row image does not have, so
    // the three literal bytes have nowhere to go.
    cases.push_back(failure("RleAbsoluteRunPastImage",
                            rle8(2, 2, {0, 0, 0, 2, 0, 1, 0, 3, 1, 2, 3, 0, 0, 1}), kRleOverrun));
    // Rows 0 and 1 are filled and ended normally; the single 3 that follows would start a third
    // row.
    cases.push_back(failure("RleRunAfterFullImage",
                            rle8(2, 2, {2, 1, 0, 0, 2, 2, 0, 0, 1, 3, 0, 1}), kRleOverrun));
    // The codes are valid as far as they go, but an image without an end code is refused. The
    // cases below stop at different points inside a code.
    cases.push_back(failure("RleWithoutEnd", rle8(2, 2, {4, 1}), kRleNoEnd));
    cases.push_back(failure("RleEmpty", rle8(2, 2, {}), kRleNoEnd));
    cases.push_back(failure("RleSingleByte", rle8(2, 2, {4}), kRleNoEnd));
    cases.push_back(failure("RleEndOfLineOnly", rle8(2, 2, {0, 0}), kRleNoEnd));
    // Four literal bytes are announced and two follow.
    cases.push_back(failure("RleCutAbsoluteRun", rle8(2, 2, {0, 4, 1, 2}), kRleNoEnd));
    cases.push_back(failure("RleAbsoluteRunOneByteShort", rle8(2, 2, {0, 3, 1, 2}), kRleNoEnd));
    // The move right is there, but the move down is missing.
    cases.push_back(failure("RleCutDelta", rle8(2, 2, {0, 2, 1}), kRleNoEnd));
    // All three literal bytes are present, but the data stops where their pad byte should be.
    cases.push_back(failure("RleCutAtPadByte", rle8(2, 2, {0, 3, 1, 2, 3}), kRleNoEnd));
    // The final zero opens a code whose second byte is missing.
    cases.push_back(failure("RleEndCodeCut", rle8(2, 2, {4, 1, 0}), kRleNoEnd));
}

// Files store a negative height for top-down rows, while the expected height is always the
// positive row count. The first buffer keeps the file's channel order and the second has red and
// blue exchanged where the format calls for it.
BmpSuccessCase success(const char* name, const BmpDescription& description, Bytes pixels,
                       Bytes rgbPixels) {
    return {name,
            buildBmp(description),
            description.width,
            description.height < 0 ? -description.height : description.height,
            description.bitCount,
            std::move(pixels),
            std::move(rgbPixels)};
}

// Pixels that come out the same in both buffers (8- and 16-bit images).
BmpSuccessCase successSame(const char* name, const BmpDescription& description, Bytes pixels) {
    // Copied before the call, because the order in which arguments are evaluated is not fixed and
    // a copy made there could read a vector that was already moved from.
    Bytes copy = pixels;
    return success(name, description, std::move(pixels), std::move(copy));
}

void addUncompressedSuccesses(std::vector<BmpSuccessCase>& cases) {
    // BMP stores 24-bit pixels as blue, green, red, so 1, 2, 3 becomes 3, 2, 1 in the second
    // buffer. The names give the place of each row in the picture, not in the file.
    const Bytes bottom = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes top = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    const Bytes rgbBottom = {3, 2, 1, 6, 5, 4, 9, 8, 7};
    const Bytes rgbTop = {13, 12, 11, 16, 15, 14, 19, 18, 17};
    // Nine bytes per row are padded to 12 in the file. The result has no padding and starts with
    // the top row.
    cases.push_back(success("BottomUp24BitPadded", image(3, 2, 24, paddedRows({bottom, top})),
                            packedRows({top, bottom}), packedRows({rgbTop, rgbBottom})));
    // The same picture stored top row first must give the same two buffers, this time without a
    // flip.
    cases.push_back(success("TopDown24BitPadded", image(3, -2, 24, paddedRows({top, bottom})),
                            packedRows({top, bottom}), packedRows({rgbTop, rgbBottom})));
    // The three zeros pad the first row only, so the file holds 12 + 9 = 21 pixel bytes, the
    // fewest this size can have.
    cases.push_back(success("LastRowWithoutPadding",
                            image(3, 2, 24, packedRows({bottom, {0, 0, 0}, top})),
                            packedRows({top, bottom}), packedRows({rgbTop, rgbBottom})));
    cases.push_back(success("BytesAfterRowsIgnored",
                            image(1, 1, 24, packedRows({{1, 2, 3, 0}, Bytes(100, 0xAB)})),
                            {1, 2, 3}, {3, 2, 1}));
    // Rows of one pixel change places. In the second buffer the first and third bytes swap, and
    // the fourth stays where it is.
    cases.push_back(success("Pixel32BitOrder", image(1, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}),
                            {5, 6, 7, 8, 1, 2, 3, 4}, {7, 6, 5, 8, 3, 2, 1, 4}));
    // An odd height keeps its middle row; the indices are not looked up in the palette.
    cases.push_back(successSame("Indices8BitOddHeight",
                                with(image(3, 3, 8, paddedRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})),
                                     [](BmpDescription& d) { d.pixelOffset = 54 + 1024; }),
                                {7, 8, 9, 4, 5, 6, 1, 2, 3}));
    // The whole file is 54 + 4 = 58 bytes, less than the 70 that the masks would need, so the
    // masks may only be required in bitfields mode.
    cases.push_back(success("FileShorterThanMasks",
                            with(image(1, 1, 24, {1, 2, 3, 0}),
                                 [](BmpDescription& d) {
                                     d.headerSize = 40;
                                     d.pixelOffset = 54;
                                 }),
                            {1, 2, 3}, {3, 2, 1}));
    // The pixels start at 14 + 124 = 138 and have to be found through the pixel offset.
    cases.push_back(success("HeaderSizeFieldIgnored",
                            with(image(1, 1, 24, {1, 2, 3, 0}),
                                 [](BmpDescription& d) {
                                     d.headerSize = 124;
                                     d.pixelOffset = 14 + 124;
                                 }),
                            {1, 2, 3}, {3, 2, 1}));
    // These 32-bit masks would be refused in bitfields mode, but compression 0 leaves them unused.
    cases.push_back(success("MasksIgnoredWithoutBitfields",
                            with(image(1, 1, 24, {1, 2, 3, 0}),
                                 [](BmpDescription& d) {
                                     d.masks = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
                                 }),
                            {1, 2, 3}, {3, 2, 1}));
    // 12 bits x 3 gives 4 row bytes and dataSize 9; the flip moves 3 bytes per row.
    cases.push_back(successSame("BitCount12KeepsDerivedSizes",
                                image(3, 2, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                {4, 5, 6, 1, 2, 3, 7, 8, 9}));
}

void addBitfieldsSuccesses(std::vector<BmpSuccessCase>& cases) {
    // Rows are flipped, but the two bytes of a pixel keep their order, and the second buffer is
    // the same because 16-bit pixels get no red and blue exchange.
    cases.push_back(successSame("Bitfields565EvenWidth",
                                bitfields16(2, 2, {1, 2, 3, 4, 5, 6, 7, 8}),
                                {5, 6, 7, 8, 1, 2, 3, 4}));
    cases.push_back(
        successSame("Bitfields565OddWidthPadded",
                    bitfields16(3, 2, paddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}})),
                    {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    // Read as a little-endian alpha mask, these pixel bytes give 0x00800001. Only two bits are
    // set, so the mask passes although those bits lie far apart.
    cases.push_back(successSame("BitfieldsAlphaMaskFromHarmlessPixelData",
                                with(bitfields16(2, 1, {0x01, 0x00, 0x80, 0x00}),
                                     [](BmpDescription& d) {
                                         d.headerSize = 40;
                                         d.pixelOffset = 66;
                                     }),
                                {0x01, 0x00, 0x80, 0x00}));
    // Masks of eight bits each are accepted, and the pixel is then treated like a plain 32-bit
    // one, with alpha left in place.
    cases.push_back(success("Bitfields32BitSwapsRedAndBlue",
                            with(image(1, 1, 32, {1, 2, 3, 4}, kBiBitfields),
                                 [](BmpDescription& d) {
                                     d.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                                 }),
                            {1, 2, 3, 4}, {3, 2, 1, 4}));
}

void addRleSuccesses(std::vector<BmpSuccessCase>& cases) {
    // Row 0: a run of three 5s. End of line. Row 1: a run of one 6, then a delta one right and one
    // down to row 2, column 2, where an odd absolute run (with its pad byte) loses its last byte
    // past the row's end. End of bitmap. Bytes never written stay zero.
    const Bytes encoded = {3, 5, 0, 0, 1, 6, 0, 2, 1, 1, 0, 3, 10, 11, 12, 0xEE, 0, 1};
    const Bytes row0 = {5, 5, 5, 0};
    const Bytes row1 = {6, 0, 0, 0};
    const Bytes row2 = {0, 0, 10, 11};
    // A negative height keeps the decoded rows in the order in which they were encoded.
    cases.push_back(successSame("Rle8TopDownEndOfLineAndDelta", rle8(4, -3, encoded),
                                packedRows({row0, row1, row2})));
    // The same codes with a positive height: row 0 of the data is the bottom of the picture, so
    // the result is reversed.
    cases.push_back(
        successSame("Rle8BottomUpIsFlipped", rle8(4, 3, encoded), packedRows({row2, row1, row0})));
    // Encoders pad each row's runs to the 4-byte width: the pixels past the row's end are dropped.
    cases.push_back(successSame("Rle8RunsPaddedPastRowEnd",
                                rle8(3, -2, {4, 7, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}),
                                {7, 7, 7, 1, 2, 3}));
    // The 9s after the end code would run past the image if they were still decoded.
    cases.push_back(
        successSame("Rle8BytesAfterEndIgnored", rle8(2, -1, {2, 4, 0, 1, 9, 9, 9}), {4, 4}));
    // An even literal run has no pad byte. Skipping one here would swallow the zero that opens the
    // end code.
    cases.push_back(successSame("Rle8EvenAbsoluteRunUnpadded",
                                rle8(4, -1, {0, 4, 1, 2, 3, 4, 0, 1}), {1, 2, 3, 4}));
    // Bytes the codes never reach stay zero: an early end, and the rest after a delta.
    cases.push_back(successSame("Rle8EndsBeforeImageIsFull", rle8(2, -2, {2, 9, 0, 0, 1, 9, 0, 1}),
                                {9, 9, 9, 0}));
    // An end code alone is a complete image of zeros, unlike empty data, which is refused.
    cases.push_back(successSame("Rle8EndAtOnce", rle8(2, -2, {0, 1}), {0, 0, 0, 0}));
    cases.push_back(successSame("Rle8DeltaLeavesImageShort", rle8(2, -2, {2, 9, 0, 2, 1, 1, 0, 1}),
                                {9, 9, 0, 0}));
    // A delta may end below the image when nothing more is written.
    cases.push_back(
        successSame("Rle8DeltaPastLastRow", rle8(1, -1, {1, 3, 0, 2, 255, 255, 0, 1}), {3}));
    // Codes fill bytes, not pixels: one 24-bit pixel is a row of three bytes, written by a literal
    // run of three. Red and blue are exchanged after decoding.
    cases.push_back(success("Rle8Of24BitImageWritesBytes",
                            image(1, -1, 24, {0, 3, 1, 2, 3, 0, 0, 1}, kBiRle8), {1, 2, 3},
                            {3, 2, 1}));
}

} // namespace

// The order of the calls sets only the order of the cases, since each group appends without
// looking at those before it.
std::vector<BmpFailureCase> bmpFailureCases() {
    std::vector<BmpFailureCase> cases;
    addHeaderFailures(cases);
    addFormatFailures(cases);
    addBitfieldsFailures(cases);
    addSizeFailures(cases);
    addPixelDataFailures(cases);
    addRleFailures(cases);
    return cases;
}

std::vector<BmpSuccessCase> bmpSuccessCases() {
    std::vector<BmpSuccessCase> cases;
    addUncompressedSuccesses(cases);
    addBitfieldsSuccesses(cases);
    addRleSuccesses(cases);
    return cases;
}
