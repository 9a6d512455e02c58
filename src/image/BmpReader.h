#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace icosphere {

// Reads one Windows BMP file into packed, top-row-first pixel rows. Supports BI_RGB, BI_RLE8 and
// BI_BITFIELDS (accepted, not decoded) at 8 or more bits per pixel; palettes are not applied.
//
// The file is the program's one outside input, so the reader never reads or writes outside its
// buffers or the bytes of the file, whatever the header says, and it checks every size before
// allocating. A file that does not hold what its header promises fails; no partial image is
// reported as success. Messages, in the order the checks run:
//   "Failed to open a BMP file to read."   the file cannot be opened (or a null stream)
//   "File is too short for its header."    fewer than 54 bytes (file header plus the 40-byte
//                                          info header), or a BI_BITFIELDS file without all
//                                          four masks (fewer than 70 bytes)
//   "Magic ID is invalid."                 the file does not start with "BM"
//   "Unsupported format."                  bit count below 8 (read as signed 16-bit)
//   "Unsupported compression mode."        compression other than 0, 1 or 3
//   "Unsupported BI_BITFILEDS mode."       BI_BITFIELDS with a mask of more than 8 set bits
//   "Image width is not positive."         width <= 0
//   "Image height is zero."                an image without rows is no image
//   "Image is too large."                  |height| x bitCount x width does not fit in 32 bits
//                                          (so dataSize stays below 256 MiB), or BI_RLE8 data
//                                          longer than that
//   "Pixel data offset lies past the end of the file."
//   "Pixel data is shorter than the image size."  BI_RGB and BI_BITFIELDS: the bytes from the
//                                          offset miss part of a row (rows lie at a 4-byte
//                                          padded stride; the last row's padding may be
//                                          absent) or are fewer than dataSize
//   "RLE8 data runs past the end of the image."   a run would write in a row below the image
//   "RLE8 data ends without an end-of-bitmap code."  the encoded data (or a run or delta in it)
//                                          is cut off before the end-of-bitmap code
//   "Failed to read the BMP file."         a seek or read of the stream failed
// A file shorter than 70 bytes is fine for BI_RGB and BI_RLE8, which do not use the masks.
// BI_BITFIELDS rows are read like BI_RGB rows: at their padded stride, then compacted. RLE8
// data must end with its end-of-bitmap code. End-of-line moves to the start of the next row, a
// delta moves right and down, bytes of a run past its row's end are dropped (encoders pad rows
// to the 4-byte width) and bytes the data never writes (skipped, or after an early end) are zero.
class BmpReader {
public:
    BmpReader() = default;

    // Decodes the named file; false with errorText() set on failure. Each call starts empty.
    bool read(const std::string& fileName);
    // The same from an open stream positioned anywhere (it seeks from the start). The stream
    // stays open; the caller closes it.
    bool read(std::FILE* file);

    int width() const { return width_; }
    int height() const { return height_; }
    int bitCount() const { return bitCount_; }
    int dataSize() const { return dataSize_; }
    // Rows top first, packed; bytes as stored (B, G, R[, A]); dataSize() bytes.
    const unsigned char* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    // The same with red and blue exchanged for 24- and 32-bit images.
    const unsigned char* rgbPixels() const {
        return rgbPixels_.empty() ? nullptr : rgbPixels_.data();
    }
    const std::string& errorText() const { return errorText_; }

private:
    void reset();
    bool fail(const char* message);
    void flipRows(int storedHeight);
    void makeRgbPixels();

    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    int dataSize_ = 0;
    std::vector<unsigned char> pixels_;
    std::vector<unsigned char> rgbPixels_;
    std::string errorText_ = "No error.";
};

} // namespace icosphere
