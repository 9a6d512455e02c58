#include "Input.h"

#include "AppState.h"
#include "SphereGpu.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

namespace {

constexpr int maxSubdivisionLevel = 10;

// Deletes the sphere's GPU objects and asks the loop to end, so no frame draws with them.
void releaseSphereAndClose(GLFWwindow* window) {
    glDeleteBuffers(1, &appState.vbo);
    glDeleteBuffers(1, &appState.ibo);
    appState.vbo = 0;
    appState.ibo = 0;
    glDeleteVertexArrays(1, &appState.vao);
    appState.vao = 0;
    glDeleteTextures(1, &appState.textureId);
    appState.textureId = 0;
    glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void stepSubdivision() {
    appState.subdivisionLevel += 1;
    if (appState.subdivisionLevel > maxSubdivisionLevel) {
        appState.subdivisionLevel = 1;
    }
    sphere.setSubdivision(appState.subdivisionLevel);
    uploadSphereBuffers();
}

// Drawing mode 0 (filled), 1 (wireframe) or 2 (points) as GL state.
void applyDrawMode(int mode) {
    static const GLenum polygonModes[] = {GL_FILL, GL_LINE, GL_POINT};
    glPolygonMode(GL_FRONT_AND_BACK, polygonModes[mode]);
    // Only filled drawing hides the far side; lines and points show through.
    if (mode == 0) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
}

} // namespace

void onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action != GLFW_PRESS) {
        return; // holding a key acts once
    }
    switch (key) {
    case GLFW_KEY_ESCAPE:
        releaseSphereAndClose(window);
        break;
    case GLFW_KEY_SPACE:
        stepSubdivision();
        break;
    case GLFW_KEY_D:
        appState.drawMode = (appState.drawMode + 1) % 3;
        applyDrawMode(appState.drawMode);
        break;
    default:
        break;
    }
}

void onMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
    // Every button event anchors the next drag at the cursor.
    glfwGetCursorPos(window, &appState.mouseX, &appState.mouseY);
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            appState.mouseLeftDown = true;
        } else if (action == GLFW_RELEASE) {
            appState.mouseLeftDown = false;
        }
    } else if (button == GLFW_MOUSE_BUTTON_RIGHT) {
        if (action == GLFW_PRESS) {
            appState.mouseRightDown = true;
        } else if (action == GLFW_RELEASE) {
            appState.mouseRightDown = false;
        }
    }
}

void onCursorPos(GLFWwindow* /*window*/, double x, double y) {
    // One screen unit turns the sphere one degree; the sums are formed in double precision.
    if (appState.mouseLeftDown) {
        appState.cameraAngleY = static_cast<float>(appState.cameraAngleY + (x - appState.mouseX));
        appState.cameraAngleX = static_cast<float>(appState.cameraAngleX + (y - appState.mouseY));
        appState.mouseX = x;
        appState.mouseY = y;
    }
    // Moving down brings the camera nearer; with both buttons held, mouseY is already current.
    if (appState.mouseRightDown) {
        appState.cameraDistance =
            static_cast<float>(appState.cameraDistance - (y - appState.mouseY) * 0.2f);
        appState.mouseY = y;
    }
}
