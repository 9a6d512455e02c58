#include "ConsoleLineEnds.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

// In its default text mode the C runtime writes every '\n' as "\r\n"; binary mode writes the
// bytes as they are.
void keepConsoleLineEnds() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
