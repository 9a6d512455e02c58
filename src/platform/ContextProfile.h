#pragma once

// Whether the system makes a core-profile OpenGL context only when it is asked for a
// forward-compatible one (macOS gives no other 3.2+ context: without the hint no window is made).
// Elsewhere the hint is left unset, so the context is exactly the one asked for. Each system has
// its own implementation file, chosen in CMake.
bool coreContextNeedsForwardCompat();
