// Placeholder.
#include "TextFont.h"
bool TextFont::initFont() { return true; }
int TextFont::drawText(float, float, const char*) { return 0; }
void TextFont::releaseFont() {}
