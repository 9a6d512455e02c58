/*
 * Provides main for the GL tests and one hidden window whose OpenGL context they share. GoogleTest
 * runs SetUp before the first test and TearDown after the last, so testWindow() is non-null only
 * in between. GL state that one test changes stays changed for the next.
 */
#include "GlContext.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

GLFWwindow* window = nullptr;
std::string lastGlfwError;

// Copies the text, since GLFW keeps its description string only for the duration of the callback.
void keepGlfwError(int /*code*/, const char* description) {
    lastGlfwError = description;
}

// Once in some thousand runs on two loaded cores, one process's glfwInit failed at once while
// the tests around it reached the same server: a few tries, each saying why it failed.
bool initGlfw() {
    // GLFW allows this before glfwInit, and it must come first for a failed init to leave its
    // reason.
    glfwSetErrorCallback(keepGlfwError);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (glfwInit()) {
            return true;
        }
        std::fprintf(stderr, "GL tests: glfwInit failed (%s), attempt %d of 3\n",
                     lastGlfwError.c_str(), attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
}

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!initGlfw()) {
            std::fprintf(stderr, "GL tests need a display: glfwInit failed\n");
            // Leaves the whole process, as no test could run without a context.
            std::exit(1);
        }
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(500, 500, "gl-test", nullptr, nullptr);
        if (!window) {
            std::fprintf(stderr,
                         "GL tests need an OpenGL 3.3 core context: window creation failed\n");
            std::exit(1);
        }
        glfwMakeContextCurrent(window);
        // Needs the context made current above, because entry points are looked up for the current
        // context.
        if (!gladLoadGL(glfwGetProcAddress)) {
            std::fprintf(stderr, "GL tests: loading the OpenGL entry points failed\n");
            std::exit(1);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    void TearDown() override {
        // The window goes before glfwTerminate, after which its handle would be invalid.
        glfwDestroyWindow(window);
        window = nullptr;
        glfwTerminate();
    }
};

} // namespace

GLFWwindow* testWindow() {
    return window;
}

unsigned int takeGlError() {
    GLenum first = glGetError();
    // GL can hold several error flags at once; draining them keeps old errors out of the next
    // check.
    while (glGetError() != GL_NO_ERROR) {
    }
    return first;
}

// GoogleTest takes ownership of the environment and deletes it itself.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GlEnvironment);
    return RUN_ALL_TESTS();
}
