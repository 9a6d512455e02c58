#include "GlyphRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SFNT_NAMES_H
#include FT_SYSTEM_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Name IDs of the sfnt name table, compared with name_id in nameEntry.
constexpr unsigned nameCopyright = 0;
constexpr unsigned nameFullName = 4;
constexpr unsigned nameVersion = 5;
constexpr unsigned nameLicence = 13;
constexpr unsigned nameLicenceUrl = 14;

// The three callbacks through which FreeType gets its memory; they forward to the C heap, so a
// failed allocation reaches FreeType as null.
void* allocateBlock(FT_Memory, long size) {
    return std::malloc(static_cast<std::size_t>(size));
}
void freeBlock(FT_Memory, void* block) {
    std::free(block);
}
// The old size is not needed by realloc. On failure it returns null and leaves the old block
// valid.
void* reallocateBlock(FT_Memory, long, long newSize, void* block) {
    return std::realloc(block, static_cast<std::size_t>(newSize));
}

// FreeType keeps a pointer to this record for as long as the library lives, so it has static
// storage.
FT_MemoryRec_ heapMemory = {nullptr, allocateBlock, freeBlock, reallocateBlock};

// Handles codes up to 0xffff, which take at most three bytes. For example, 0xe9 becomes 0xc3 0xa9:
// the top bits give 3, the low six bits 0x29.
void appendUtf8(std::string& text, unsigned code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Windows names are UTF-16BE; surrogate pairs do not occur in the names we print.
std::string decodeWindowsName(const FT_SfntName& name) {
    std::string text;
    // string_len counts bytes and the string has no terminator; testing i + 1 drops an odd last
    // byte instead of reading past the end.
    for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
        const unsigned code = (name.string[i] << 8) | name.string[i + 1];
        // Surrogate halves are no characters of their own and would give invalid UTF-8, so each
        // half becomes a question mark.
        appendUtf8(text, code >= 0xd800 && code < 0xe000 ? '?' : code);
    }
    return text;
}

// Mac Roman agrees with ASCII below 0x80; each higher byte becomes a question mark, which keeps
// the result valid UTF-8.
std::string decodeMacName(const FT_SfntName& name) {
    std::string text;
    for (FT_UInt i = 0; i < name.string_len; ++i) {
        const unsigned char byte = name.string[i];
        text += byte < 0x80 ? static_cast<char>(byte) : '?';
    }
    return text;
}

// Joins the lines of a paragraph with single spaces.
std::string collapseSpaces(const std::string& text) {
    std::string result;
    bool pendingSpace = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A space is only noted here and written before the next visible character, so leading
            // and trailing white space vanish: " a \n b " gives "a b".
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) {
            result += ' ';
        }
        pendingSpace = false;
        result += c;
    }
    return result;
}

// Paragraphs are separated by lines that hold only white space; several such lines in a row add no
// empty paragraphs. Each result has its line breaks collapsed.
std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> result;
    std::string current;
    std::size_t start = 0;
    // With <=, a text that ends in a line feed gets one last empty line, and substr still accepts
    // start equal to the size.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        if (collapseSpaces(line).empty()) {
            if (!current.empty()) {
                result.push_back(collapseSpaces(current));
            }
            current.clear();
        } else {
            current += line + "\n";
        }
        start = end + 1;
    }
    // A last line without a line feed ends the loop with its paragraph still unsaved.
    if (!current.empty()) {
        result.push_back(collapseSpaces(current));
    }
    return result;
}

// Expects collapsed text. A sentence ends at a full stop followed by a space, so "Version 1.1"
// stays whole. "A b. C" gives "A b." and "C": the stop is kept and the space skipped.
std::vector<std::string> sentences(const std::string& paragraph) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t end = paragraph.find(". ", start);
        end = end == std::string::npos ? paragraph.size() : end + 1;
        result.push_back(paragraph.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// The shared stem matches both spellings, licence and license, with a small or capital first
// letter; all capitals do not match.
bool mentionsLicence(const std::string& text) {
    return text.find("licen") != std::string::npos || text.find("Licen") != std::string::npos;
}

// The licence description usually opens with the copyright notice (naming any reserved font
// name) and then says which licence applies; those two statements are what the data needs.
void describeLicence(const std::string& description, FontFacts& facts) {
    const std::vector<std::string> blocks = paragraphs(description);
    std::size_t next = 0;
    if (!blocks.empty() && blocks[0].compare(0, 9, "Copyright") == 0) {
        facts.copyright = blocks[0];
        next = 1;
    }
    for (std::size_t i = next; i < blocks.size() && facts.licence.empty(); ++i) {
        for (const std::string& sentence : sentences(blocks[i])) {
            if (mentionsLicence(sentence)) {
                facts.licence = sentence;
                break;
            }
        }
    }
}

std::string versionText(int major, int minor, int patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The rendered 1-bit bitmap cut down to its ink, one byte per pixel.
InkBitmap croppedInk(const FT_GlyphSlotRec_* glyph, int baseline) {
    InkBitmap ink;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return ink;
    }
    const int columns = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    auto inked = [&](int column, int row) {
        const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
        // Monochrome bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10
        // is in byte 1 under mask 0x20.
        return (line[column >> 3] & (0x80 >> (column & 7))) != 0;
    };
    // The limits start inside out, so the first inked pixel sets all four; maxColumn still at -1
    // afterwards means there was no ink.
    int minColumn = columns;
    int maxColumn = -1;
    int minRow = rows;
    int maxRow = -1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (inked(column, row)) {
                minColumn = std::min(minColumn, column);
                maxColumn = std::max(maxColumn, column);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
        }
    }
    if (maxColumn < 0) {
        return ink;
    }
    ink.left = glyph->bitmap_left + minColumn;
    // bitmap_top counts upwards from the baseline while top counts down from the line top. With
    // baseline 15, bitmap_top 10 and minRow 0, top is 5. It turns negative for ink above the line.
    ink.top = baseline - glyph->bitmap_top + minRow;
    ink.width = maxColumn - minColumn + 1;
    ink.height = maxRow - minRow + 1;
    ink.pixels.assign(static_cast<std::size_t>(ink.width * ink.height), 0);
    for (int row = 0; row < ink.height; ++row) {
        for (int column = 0; column < ink.width; ++column) {
            if (inked(minColumn + column, minRow + row)) {
                ink.pixels[row * ink.width + column] = 255;
            }
        }
    }
    return ink;
}

} // namespace

// The face goes first because FT_Done_Library also destroys the faces the library still owns. The
// null checks cover an open that was never called or stopped early.
FontRaster::~FontRaster() {
    if (face != nullptr) {
        FT_Done_Face(face);
    }
    if (library != nullptr) {
        FT_Done_Library(library);
    }
}

bool FontRaster::open(const std::string& path, int advancePixels) {
    // FT_Init_FreeType would also read FREETYPE_PROPERTIES from the environment, which can
    // change the hinting; the output must depend on the font file alone.
    if (FT_New_Library(&heapMemory, &library) != 0) {
        std::fprintf(stderr, "make_font: cannot start FreeType\n");
        return false;
    }
    // A library from FT_New_Library has no modules; without these there is no font driver,
    // auto-hinter or rasterizer.
    FT_Add_Default_Modules(library);
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "make_font: cannot open font file \"%s\"\n", path.c_str());
        face = nullptr;
        return false;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face)) {
        std::fprintf(stderr, "make_font: \"%s\" is not a scalable Unicode font\n", path.c_str());
        return false;
    }
    // The em size that makes the digit zero's unscaled advance advancePixels wide.
    if (FT_Load_Char(face, '0', FT_LOAD_NO_SCALE) != 0 || face->glyph->advance.x <= 0) {
        std::fprintf(stderr, "make_font: the font has no digit zero to measure\n");
        return false;
    }
    const long unitsAdvance = face->glyph->advance.x;
    // Solves charSize * unitsAdvance / units_per_EM = advancePixels * 64, rounded to nearest by
    // doubling and adding half the divisor. For 10 pixels, 1000 units per em and an advance of
    // 600, that is 1280600 / 1200 = 1067.
    charSize = (2L * advancePixels * 64 * face->units_per_EM + unitsAdvance) / (2 * unitsAdvance);
    // At 72 dots per inch a point is a pixel, so charSize is in 1/64 pixel. A width of 0 means the
    // same as the height.
    if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0) {
        std::fprintf(stderr, "make_font: cannot size the font\n");
        return false;
    }
    return true;
}

// A US English Windows record wins at once, wherever it stands; otherwise the first Mac Roman
// record is used. The result is empty when neither exists.
std::string FontRaster::nameEntry(unsigned nameId) const {
    std::string macText;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) {
            continue;
        }
        if (name.platform_id == TT_PLATFORM_MICROSOFT && name.encoding_id == TT_MS_ID_UNICODE_CS &&
            name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) {
            return decodeWindowsName(name);
        }
        if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN &&
            macText.empty()) {
            macText = decodeMacName(name);
        }
    }
    return macText;
}

FontFacts FontRaster::facts() const {
    FontFacts facts;
    facts.fullName = collapseSpaces(nameEntry(nameFullName));
    if (facts.fullName.empty()) {
        facts.fullName = std::string(face->family_name) + " " + face->style_name;
    }
    facts.version = collapseSpaces(nameEntry(nameVersion));
    describeLicence(nameEntry(nameLicence), facts);
    if (facts.copyright.empty()) {
        facts.copyright = collapseSpaces(nameEntry(nameCopyright));
    }
    facts.licenceUrl = collapseSpaces(nameEntry(nameLicenceUrl));
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    facts.freetypeVersion = versionText(major, minor, patch);
    facts.charSize = charSize;
    // Loads with the same flags as render, since hinting can change the advance. Adding 32 rounds
    // 1/64 pixels to whole ones: 640 gives 10. If the load fails, advance stays 0.
    if (FT_Load_Char(face, '0', FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO) == 0) {
        facts.advance = static_cast<int>((face->glyph->advance.x + 32) / 64);
    }
    return facts;
}

InkBitmap FontRaster::render(unsigned long code, int baseline, bool& missing,
                             long narrowing) const {
    // Index 0 is the font's missing-glyph shape; returning here keeps that shape out of the atlas.
    missing = FT_Get_Char_Index(face, code) == 0;
    if (missing) {
        return InkBitmap();
    }
    // Only the horizontal size shrinks, so a condensed glyph keeps its height. This changes the
    // face although the method is const.
    FT_Set_Char_Size(face, charSize - narrowing, charSize, 72, 72);
    InkBitmap ink;
    // A failed load or rendering returns empty ink with missing still false, like a character
    // without ink.
    if (FT_Load_Char(face, code, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        ink = croppedInk(face->glyph, baseline);
    }
    // Puts back the common size, on which a later facts call relies when it measures the advance.
    FT_Set_Char_Size(face, charSize, charSize, 72, 72);
    return ink;
}
