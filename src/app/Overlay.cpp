// Placeholder.
#include "Overlay.h"
void drawInfoOverlay() {}
void drawFps() {}
