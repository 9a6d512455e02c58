/*
 * Walks the text once, byte by byte, copying most through and handing control bytes to a helper
 * that appends their escape.
 */
#include "MessageText.h"

#include <cstdio>

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    // Backslash, x, two hex digits and the terminating null fill all five.
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(byte));
    out += code;
}

} // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, since a negative char would pass the test below 0x20 and UTF-8 would be
        // escaped.
        const auto byte = static_cast<unsigned char>(text[i]);
        // 0 at the end fails the C1 range test, so a final 0xC2 is copied.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            appendEscaped(out, byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080..U+009F, which some terminals obey as controls (U+009B opens a sequence).
            appendEscaped(out, byte);
            appendEscaped(out, next);
            // Skips the second byte, already written: C2 9B gives \xC2\x9B.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
