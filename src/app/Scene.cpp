// Placeholder: clears and presents until the scene lands.
#include "Scene.h"
#include "AppState.h"
#include <glad/gl.h>
#include <GLFW/glfw3.h>
void setPerspectiveProjection() {}
void drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glfwSwapBuffers(appState.window);
}
void onFramebufferResized(GLFWwindow*, int, int) {}
