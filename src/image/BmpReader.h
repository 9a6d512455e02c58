#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reads one Windows BMP file into packed, top-row-first pixel rows. Supports BI_RGB, BI_RLE8 and
// BI_BITFIELDS (accepted, not decoded) at 8 or more bits per pixel; palettes are not applied.
// It never reads or writes outside its buffers or the bytes of the file, whatever the header
// says: a file that does not hold what its header promises fails with a message.
class BmpReader {
public:
    BmpReader() = default;

    // Decodes the named file; false with errorText() set on failure. Each call starts empty.
    bool read(const std::string& fileName);
    // The same from an open stream positioned anywhere (it seeks from the start).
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

    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    int dataSize_ = 0;
    std::vector<unsigned char> pixels_;
    std::vector<unsigned char> rgbPixels_;
    std::string errorText_ = "No error.";
};
