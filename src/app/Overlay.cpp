/*
 * Lays the text over each frame: drawInfoOverlay switches to a projection in window units, prints
 * the hint, the sphere's figures and the frame rate, then hands back to the perspective
 * projection. The rate comes from a file-local timer and counter that carry over between frames.
 * drawFps relies on the projection and window size that drawInfoOverlay has just set.
 */
#include "Overlay.h"

#include "AppState.h"
#include "Scene.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>

using icosphere::Mat4;

bool FpsCounter::countFrame(double elapsedSeconds) {
    frameCount += 1;
    if (elapsedSeconds < 1.0) {
        return false;
    }
    // The rate averages over the time that really passed, so 75 frames in 1.25 s give "60.0 FPS".
    // Until the next refresh the old text stays.
    std::snprintf(text, sizeof text, "%.1f FPS", frameCount / elapsedSeconds);
    frameCount = 0;
    return true;
}

namespace {

// The timer starts at the first frame; the counter already shows "0.0 FPS" until then.
FrameTimer fpsTimer;
FpsCounter fpsCounter;
bool fpsStarted = false;

} // namespace

void drawFps() {
    if (!fpsStarted) {
        fpsTimer.start();
        fpsStarted = true;
    }
    if (fpsCounter.countFrame(fpsTimer.elapsedSeconds())) {
        fpsTimer.start();
    }
    const int width = textFont.textWidth(fpsCounter.text);
    textFont.setColor(1.0f, 1.0f, 0.0f, 1.0f);
    // Right-aligned with a one-unit margin: in a window 500 wide, a text 80 wide starts at 419.
    textFont.drawText(static_cast<float>(appState.windowWidth - width - 1),
                      static_cast<float>(appState.windowHeight - textFont.base), fpsCounter.text);
}

const char overlayHint[] = "Press SPACE to change the subdivision levels";

OverlayLines overlayLines() {
    OverlayLines lines;
    // Both figures come from the sphere itself, so they describe the geometry actually built.
    std::snprintf(lines.level, sizeof lines.level, "Subdivision Level: %d", sphere.subdivision());
    std::snprintf(lines.triangles, sizeof lines.triangles, "Triangle Count: %u",
                  sphere.triangleCount());
    return lines;
}

void drawInfoOverlay() {
    glfwGetWindowSize(appState.window, &appState.windowWidth, &appState.windowHeight);
    glfwGetFramebufferSize(appState.window, &appState.framebufferWidth,
                           &appState.framebufferHeight);
    glViewport(0, 0, appState.framebufferWidth, appState.framebufferHeight);

    // One unit is one window screen coordinate, origin at the bottom-left, y up.
    appState.projectionMatrix = Mat4::ortho(0.0f, static_cast<float>(appState.windowWidth), 0.0f,
                                            static_cast<float>(appState.windowHeight), -1.0f, 1.0f);
    textFont.setProjection(appState.projectionMatrix);
    textFont.setColor(1.0f, 1.0f, 1.0f, 1.0f);

    textFont.drawText(1.0f, 1.0f, overlayHint);

    const OverlayLines lines = overlayLines();
    const int top = appState.windowHeight - textFont.base;
    textFont.drawText(1.0f, static_cast<float>(top), lines.level);
    textFont.drawText(1.0f, static_cast<float>(top - textFont.lineHeight), lines.triangles);

    drawFps();
    // The overlay's matrix sits in the shared appState.projectionMatrix, which the next frame's
    // sphere is drawn with, so this must come last.
    setPerspectiveProjection();
}
