#include "ConsoleLineEnds.h"

// Here the C library writes '\n' as it is: nothing to change.
void keepConsoleLineEnds() {}
