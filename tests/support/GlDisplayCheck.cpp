// Runs before the in-process GL tests (a ctest fixture): without a display they cannot make a
// context, and ctest then shows this one line instead of every GL test failing for no clear reason.
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
    bool ok = glfwInit() == GLFW_TRUE;
    if (ok) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(16, 16, "gl-display-check", nullptr, nullptr);
        ok = window != nullptr;
        glfwTerminate();
    }
    if (!ok) {
        std::printf("no display with OpenGL 3.3 core for the GL tests: set DISPLAY, or run "
                    "scripts/run-tests.sh, which starts Xvfb\n");
        std::fflush(stdout);
        return 1;
    }
    return 0;
}
