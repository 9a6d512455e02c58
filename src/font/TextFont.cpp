// Placeholder.
#include "TextFont.h"
int TextFont::textWidth(const char*) const { return 0; }
void TextFont::setColor(float r, float g, float b, float a) { color[0] = r; color[1] = g; color[2] = b; color[3] = a; }
