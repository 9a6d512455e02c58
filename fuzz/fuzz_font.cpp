// libFuzzer entry: the font description parser (and with it TokenSplitter and parseKeyValue),
// then the texture-coordinate pass, glyph quads and measuring over whatever tables came out.
#include "TextFont.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextFont font;
    font.parseDescription(reinterpret_cast<const char*>(data), size);
    font.computeTexCoords();

    static const char* const texts[] = {
        "",
        "0.0 FPS",
        "Press SPACE to change the subdivision levels",
        "AV\x7f\x80\xe9\xff",
    };
    int sum = 0;
    for (const char* text : texts) {
        sum += font.textWidth(text);
    }
    // The first bytes of the input as a text too, so kerning pairs from the input can match.
    char text[64] = {};
    std::memcpy(text, data, size < sizeof(text) - 1 ? size : sizeof(text) - 1);
    sum += font.textWidth(text);

    for (const auto& entry : font.glyphs) {
        const GlyphQuad quad =
            glyphQuad(entry.second, sum & 0xff, font.kerningAmount(0, entry.first), font.base);
        sum += static_cast<int>(quad.vertices[3][0]) & 1;
    }
    return sum == -1 ? 1 : 0;
}
