// Placeholder until tools/make_font generates the built-in font.
#include "FontData.h"

const char fontDescription[] = "\n";
const std::size_t fontDescriptionLength = sizeof(fontDescription) - 1;
const unsigned char fontAtlas[fontAtlasWidth * fontAtlasHeight] = {};
