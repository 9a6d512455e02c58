// Placeholder.
#include "Input.h"
#include "AppState.h"
#include <GLFW/glfw3.h>
void onKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_PRESS && key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(window, GLFW_TRUE);
}
void onMouseButton(GLFWwindow*, int, int, int) {}
void onCursorPos(GLFWwindow*, double, double) {}
void applyDrawMode(int) {}
