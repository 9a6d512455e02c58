/*
 * Splits start-up in two: a function that makes the window but leaves its context not yet current,
 * and a table of steps, working on shared globals, to run once it is.
 */
#include "StartUp.h"

#include "AppState.h"
#include "ContextProfile.h"
#include "Input.h"
#include "Overlay.h"
#include "Scene.h"
#include "SphereGpu.h"

#include <GLFW/glfw3.h>

GLFWwindow* createProgramWindow(const char* title) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS grants a 3.3 core context only when it is forward-compatible.
    if (coreContextNeedsForwardCompat()) {
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    return glfwCreateWindow(500, 500, title, nullptr, nullptr);
}

namespace {

// appState.window must already be set; the error callback is GLFW-wide, not tied to it.
void installCallbacks() {
    glfwSetFramebufferSizeCallback(appState.window, onFramebufferResized);
    glfwSetKeyCallback(appState.window, onKey);
    glfwSetMouseButtonCallback(appState.window, onMouseButton);
    glfwSetCursorPosCallback(appState.window, onCursorPos);
    glfwSetErrorCallback(onError);
}

} // namespace

// The lambdas drop or store results to fit void (*)(); with no texture, textureId becomes 0.
const StartUpStep startUpSteps[6] = {
    // A failed build has printed its log; start-up goes on.
    {"shader", [] { initSphereShader(); }},
    {"buffers", uploadSphereBuffers},
    {"font", [] { textFont.initFont(); }},
    {"callbacks", installCallbacks},
    {"texture", [] { appState.textureId = loadSphereTexture(); }},
    {"projection", setPerspectiveProjection},
};
