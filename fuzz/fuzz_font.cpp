// libFuzzer entry: the font description parser (and with it TokenSplitter and parseKeyValue),
// then the texture-coordinate pass, glyph quads and measuring over whatever tables came out.
#include "TextFont.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    // Unsigned: widths may be INT_MAX; the sum only keeps the work from being optimised away.
    unsigned sum = 0;
    for (const char* text : texts) {
        sum += font.textWidth(text);
    }
    // The first bytes of the input as a text too, so kerning pairs from the input can match.
    char text[64] = {};
    std::memcpy(text, data, size < sizeof(text) - 1 ? size : sizeof(text) - 1);
    sum += font.textWidth(text);
    // And as a long text, when a glyph step is large enough for 33,000 of them to leave the int
    // range (a long walk is slow, and with smaller steps it cannot reach the edge).
    int largestStep = 0;
    char largestId = 'A';
    for (const auto& entry : font.glyphs) {
        const int step = std::abs(int{entry.second.xadvance});
        if (step > largestStep && entry.first > 0 && entry.first < 256) {
            largestStep = step;
            largestId = static_cast<char>(entry.first);
        }
    }
    int largestKerning = 0;
    for (const auto& entry : font.kerning) {
        largestKerning = std::max(largestKerning, std::abs(int{entry.second}));
    }
    static char longText[33001];
    if (largestStep + largestKerning > INT_MAX / 33000) {
        std::memset(longText, largestId, sizeof(longText) - 1);
        sum += font.textWidth(longText);
    }

    for (const auto& entry : font.glyphs) {
        const GlyphQuad quad =
            glyphQuad(entry.second, sum & 0xff, font.kerningAmount(0, entry.first), font.base);
        sum += static_cast<unsigned>(quad.vertices[3][0] > 0.0f);
    }
    static volatile unsigned sink;
    sink = sum;
    return 0;
}
