#pragma once

#include <string>
#include <vector>

// A glyph's ink as FreeType rendered it, cropped to the ink's bounding box, with one byte per
// pixel (0 or 255). left is measured from the pen position, top from the top of the text line.
struct InkBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    bool empty() const { return width == 0 || height == 0; }
    unsigned char at(int column, int row) const { return pixels[row * width + column]; }
};

// What the generated file says about where its glyphs came from.
struct FontFacts {
    std::string fullName;
    std::string version;
    std::string copyright;
    std::string licence;
    std::string licenceUrl;
    std::string freetypeVersion;
    long charSize = 0; // em size in 1/64 pixel
    int advance = 0;   // hinted advance of the digit zero, in pixels
};

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A FreeType face sized so that its monospaced advance is a whole number of pixels.
class FontRaster {
public:
    FontRaster() = default;
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    // Returns false and prints the reason when the font cannot be used.
    bool open(const std::string& path, int advancePixels);
    FontFacts facts() const;

    // Renders one character 1-bit with the auto-hinter. baseline is the distance from the
    // line top down to the baseline. narrowing (in 1/64 pixel) condenses the glyph by making
    // the em that much narrower. A character the font lacks, or one without ink, gives an
    // empty bitmap; missing is set for the former.
    InkBitmap render(unsigned long code, int baseline, bool& missing, long narrowing = 0) const;
    long emSize() const { return charSize; }

private:
    std::string nameEntry(unsigned nameId) const;

    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
    long charSize = 0;
};
