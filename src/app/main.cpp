// icosphere: a lit, textured icosphere in an OpenGL 3.3 core window.
#include "AppState.h"
#include "ConsoleLineEnds.h"
#include "Input.h"
#include "Overlay.h"
#include "Scene.h"
#include "SphereGpu.h"
#include "StartUp.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
#include "StartUpInTasks.h"
#include "TemplatePainter.h"

#include <emscripten.h>

#include <cstddef>
#endif

namespace {

void printLine(const char* label, const GLubyte* text) {
    std::printf("%s%s\n", label, text ? reinterpret_cast<const char*>(text) : "");
    std::fflush(stdout);
}

void shutDown() {
    textFont.releaseFont();
    glfwTerminate();
    std::printf("Terminate program\n");
    std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
// Whether the page's own inputs below may still reach the program: from its first frame until
// ESC has ended it.
bool pageInputOpen = false;

// In a page the browser drives the frames, one per animation frame, and delivers the input
// between them; once the close flag is set the loop stops before drawing again.
void browserFrame() {
    if (glfwWindowShouldClose(appState.window)) {
        pageInputOpen = false;
        emscripten_cancel_main_loop();
        shutDown();
        return;
    }
    pageInputOpen = true;
    drawFrame();
    glfwPollEvents();
}

// The frames, once the page has run the start-up steps (web/StartUpInTasks.cpp).
void startBrowserFrames() {
    // Animation frames already come once per display refresh, as a swap interval of 1 would.
    emscripten_set_main_loop(browserFrame, 0, false);
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// The page's inputs that a browser cannot send as keys or mouse events (web/page.js), between
// two frames as GLFW's own callbacks run. A button press is the key's press, through the
// program's own key handling.
extern "C" EMSCRIPTEN_KEEPALIVE void pagePressKey(int key) {
    if (pageInputOpen) {
        onKey(appState.window, key, 0, GLFW_PRESS, 0);
    }
}

// The nearest a pinch brings the camera to the sphere's centre: the sphere (radius 1) then
// fills the canvas, and its nearest point stays well beyond the near plane (0.1).
constexpr double nearestPinchDistance = 1.25;

// A pinch: the fingers' distance grew by `factor`, the camera comes nearer by the same factor,
// but never nearer than nearestPinchDistance, so that it never enters the sphere however far the
// fingers spread (the picture would go black). A camera the right drag has already brought
// nearer than that is not pushed back by a pinch that brings it nearer still.
extern "C" EMSCRIPTEN_KEEPALIVE void pagePinch(double factor) {
    if (!pageInputOpen || factor <= 0.0) {
        return;
    }
    const double current = appState.cameraDistance;
    double next = current / factor;
    if (factor > 1.0 && next < nearestPinchDistance) {
        next = current < nearestPinchDistance ? current : nearestPinchDistance;
    }
    appState.cameraDistance = static_cast<float>(next);
}

// The page's level control: any level from 1 to pageMaxLevel, rebuilt as SPACE rebuilds it (the
// next SPACE goes on from there, back to 1 past 10). Out of range: nothing.
constexpr int pageMaxLevel = 100;

extern "C" EMSCRIPTEN_KEEPALIVE void pageSetLevel(int level) {
    if (pageInputOpen && level >= 1 && level <= pageMaxLevel) {
        appState.subdivisionLevel = level;
        sphere.setSubdivision(level);
        uploadSphereBuffers();
    }
}

// The page's shading toggle: the sphere built again at its level, flat (every triangle its own
// vertices and face normal) or smooth (vertices shared, radial normals), then uploaded.
extern "C" EMSCRIPTEN_KEEPALIVE void pageSetSmooth(int smooth) {
    if (pageInputOpen && (smooth != 0) != sphere.smooth()) {
        sphere = icosphere::Icosphere(sphere.radius(), sphere.subdivision(), smooth != 0);
        uploadSphereBuffers();
    }
}

// What the page's status line says of the sphere and the drawing.
extern "C" EMSCRIPTEN_KEEPALIVE int pageLevel() {
    return sphere.subdivision();
}
extern "C" EMSCRIPTEN_KEEPALIVE int pageSmooth() {
    return sphere.smooth() ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE unsigned pageTriangleCount() {
    return sphere.triangleCount();
}
extern "C" EMSCRIPTEN_KEEPALIVE unsigned pageVertexCount() {
    return sphere.vertexCount();
}
extern "C" EMSCRIPTEN_KEEPALIVE int pageDrawMode() {
    return appState.drawMode;
}

// The base face under the canvas's centre, for the page's net: the sphere's point nearest the
// eye, taken back into the model's coordinates, lies in the spherical triangle of the base face
// whose normal is closest to it. The turns are the scene's own (the camera's about Y, then
// about X, after the model's -90 degrees about X); a turn's inverse is its transpose.
extern "C" EMSCRIPTEN_KEEPALIVE int pageCentreFace() {
    icosphere::Mat4 model;
    model.rotateX(-90.0f);
    icosphere::Mat4 turn;
    turn.rotateY(appState.cameraAngleY).rotateX(appState.cameraAngleX);
    const icosphere::Mat4 modelView = turn.multiply(model);
    const float x = modelView[2], y = modelView[6], z = modelView[10];
    // Level 1, flat: one triangle per base face, in the faces' order, each with its normal.
    static const icosphere::Icosphere base(1.0f, 1, false);
    const auto& normals = base.normals();
    int nearest = 0;
    float best = -2.0f;
    for (int face = 0; face < static_cast<int>(base.triangleCount()); ++face) {
        const std::size_t n = static_cast<std::size_t>(face) * 9;
        const float along = normals[n] * x + normals[n + 1] * y + normals[n + 2] * z;
        if (along > best) {
            best = along;
            nearest = face;
        }
    }
    return nearest;
}

// A corner of a face on the texture's net, in the texture's pixels (x, then y from the top).
extern "C" EMSCRIPTEN_KEEPALIVE int pageNetCorner(int face, int corner, int axis) {
    if (face < 0 || face >= templateFaceCount || corner < 0 || corner > 2) {
        return 0;
    }
    const NetCorner& at = templateFaces[face][corner];
    return axis == 0 ? at.k * templateStepX : at.m * templateStepY;
}
#endif

namespace {

// A copy: in a page the window is made after main has returned, its arguments gone.
std::string programTitle;

// GLFW, the window with its context current, the loader, the console lines of both, and the
// fixed OpenGL state; false when no window could be made (its line printed, GLFW ended).
bool openProgramWindow() {
    glfwInit(); // a failure shows as a failed window creation below
    appState.window = createProgramWindow(programTitle.c_str());
    if (!appState.window) {
        std::printf("[ERROR] Failed to create GLFW window\n");
        std::fflush(stdout);
        glfwTerminate();
        return false;
    }

    int windowWidth = 0, windowHeight = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(appState.window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(appState.window, &framebufferWidth, &framebufferHeight);
    std::printf("GLFW window is created: %dx%d (Framebuffer: %dx%d)\n", windowWidth, windowHeight,
                framebufferWidth, framebufferHeight);
    std::fflush(stdout);

    glfwMakeContextCurrent(appState.window);
    // The context is a 3.3 core one at this point, so the loader's result is not examined.
    gladLoadGL(glfwGetProcAddress);
    printLine("OpenGL Version: ", glGetString(GL_VERSION));
    printLine("GLSL Version: ", glGetString(GL_SHADING_LANGUAGE_VERSION));
    setFixedGlState();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    keepConsoleLineEnds();
    initSharedState();
    programTitle = argc > 0 && argv[0] ? argv[0] : "";

#ifdef __EMSCRIPTEN__
    runStartUpInTasks(openProgramWindow, startBrowserFrames);
    emscripten_exit_with_live_runtime();
#else
    if (!openProgramWindow()) {
        return 1;
    }
    for (const StartUpStep& step : startUpSteps) {
        step.run();
    }
    glfwSwapInterval(1);

    while (!glfwWindowShouldClose(appState.window)) {
        drawFrame();
        glfwPollEvents();
    }
    shutDown();
#endif
    return 0;
}
