// bare_present: the floor for the program's start-up. The same window and 3.3 core context and
// the one texture every start-up must make (RGB at the size of the program's template, 1024 x 512,
// with its full mipmap chain), then cleared frames presented until the window is closed or ESC is
// pressed. It keeps presenting because the program does too, and a watcher only knows a frame by
// its damage.
#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include "TemplatePainter.h"

#include <cstddef>
#include <vector>

namespace {

// Uploaded and mipmapped with the program's sampling parameters; the pixels are a pattern made
// here, not read from a file, and released after the upload as the program releases its image.
// Written out rather than taken from the program, so that a costlier upload there shows.
void uploadTexture() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(templateWidth) * templateHeight * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 7 / 3);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Rows of 3 x 1024 bytes: the default unpack alignment of 4 reads them as packed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, templateWidth, templateHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
}

void closeOnEscape(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!glfwInit()) {
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    const char* title = argc > 0 && argv[0] ? argv[0] : "";
    GLFWwindow* window = glfwCreateWindow(500, 500, title, nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    gladLoadGL(glfwGetProcAddress);
    glfwSetKeyCallback(window, closeOnEscape);
    uploadTexture();
    glfwSwapInterval(1);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    while (!glfwWindowShouldClose(window)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glfwTerminate();
    return 0;
}
