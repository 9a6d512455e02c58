// icosphere: a lit, textured icosphere in an OpenGL 3.3 core window.
#include "AppState.h"
#include "ConsoleLineEnds.h"
#include "Input.h"
#include "Overlay.h"
#include "Scene.h"
#include "StartUp.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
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

// A pinch: the fingers' distance grew by `factor`, the camera comes nearer by the same factor,
// so it never passes through the sphere however far the fingers spread.
extern "C" EMSCRIPTEN_KEEPALIVE void pagePinch(double factor) {
    if (pageInputOpen && factor > 0.0) {
        appState.cameraDistance = static_cast<float>(appState.cameraDistance / factor);
    }
}
#endif

int main(int argc, char** argv) {
    keepConsoleLineEnds();
    initSharedState();

    glfwInit(); // a failure shows as a failed window creation below
    const char* title = argc > 0 && argv[0] ? argv[0] : "";
    appState.window = createProgramWindow(title);
    if (!appState.window) {
        std::printf("[ERROR] Failed to create GLFW window\n");
        std::fflush(stdout);
        glfwTerminate();
        return 1;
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

    for (const StartUpStep& step : startUpSteps) {
        step.run();
    }
#ifdef __EMSCRIPTEN__
    // Animation frames already come once per display refresh, as a swap interval of 1 would.
    emscripten_set_main_loop(browserFrame, 0, true);
#else
    glfwSwapInterval(1);

    while (!glfwWindowShouldClose(appState.window)) {
        drawFrame();
        glfwPollEvents();
    }
    shutDown();
#endif
    return 0;
}
