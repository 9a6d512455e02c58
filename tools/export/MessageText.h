// User text inside the exporter's messages.
#pragma once

#include <string>

// `text` as it can stand inside a one-line message: control bytes (a newline, a tab, an escape
// sequence, C1 controls in UTF-8) become \n, \t, \r or \xNN, so that no name or value typed can
// break the line or drive the terminal; everything else, UTF-8 included, is kept as typed.
std::string printable(const std::string& text);
