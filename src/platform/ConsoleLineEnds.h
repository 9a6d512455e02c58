#pragma once

// Makes the console output end its lines with '\n' alone, as written, on every system, so the
// program's lines are byte for byte the same wherever it runs and whatever reads them, and
// bytes written to stdout arrive unchanged. Called once at the start of main, before any output.
// Each system has its own implementation file, chosen in CMake.
void keepConsoleLineEnds();
