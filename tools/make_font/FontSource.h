#pragma once

#include "AtlasLayout.h"
#include "GlyphRaster.h"

#include <string>
#include <vector>

// The values of the description's info and common lines.
struct DescriptionHeader {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    int xadvance = 0;
};

// The font description in the BMFont text format: a leading line feed, then the info, common,
// page and chars lines and one char line per cell, each line ended by a line feed.
std::string describeFont(const DescriptionHeader& header, const std::vector<GlyphCell>& cells);

// The whole generated C++ source: a header comment naming the font and its licence, then
// fontDescription, fontDescriptionLength and fontAtlas.
std::string fontSource(const FontFacts& facts, const DescriptionHeader& header,
                       const std::string& description, const std::vector<unsigned char>& atlas);
