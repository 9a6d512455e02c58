#include "AppState.h"

#include "Overlay.h"

#include <cstdio>

// Constant-initialised (every member has a constant initializer), so it is ready before any
// dynamic initialisation in any translation unit, the sphere's below included.
AppState appState;

// Built flat at the start level during static initialisation, before main runs.
icosphere::Icosphere sphere(1.0f, appState.subdivisionLevel, false);

TextFont textFont;

void initSharedState() {
    appState.windowWidth = 500;
    appState.windowHeight = 500;
    appState.framebufferWidth = 500;
    appState.framebufferHeight = 500;
    appState.mouseX = 0.0;
    appState.mouseY = 0.0;
    appState.mouseLeftDown = false;
    appState.mouseRightDown = false;
    appState.cameraAngleX = 0.0f;
    appState.cameraAngleY = 0.0f;
    appState.cameraDistance = 4.0f;
    appState.drawMode = 0;
    appState.vao = 0;
    appState.vbo = 0;
    appState.ibo = 0;
    appState.textureId = 0;
    sphere.printStatistics();
}

void onError(int /*error*/, const char* description) {
    std::printf("[ERROR]: %s\n", description ? description : "");
    std::fflush(stdout);
}
