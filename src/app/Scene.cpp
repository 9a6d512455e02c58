#include "Scene.h"

#include "AppState.h"
#include "Overlay.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>

using icosphere::Mat4;

void setFixedGlState() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearStencil(0);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
}

void setPerspectiveProjection() {
    glfwGetWindowSize(appState.window, &appState.windowWidth, &appState.windowHeight);
    glfwGetFramebufferSize(appState.window, &appState.framebufferWidth,
                           &appState.framebufferHeight);
    glViewport(0, 0, appState.framebufferWidth, appState.framebufferHeight);
    // A window of height 0 (minimised) has no aspect ratio: keep the last projection rather
    // than store a non-finite one; nothing is visible until the window has a height again.
    if (appState.windowWidth <= 0 || appState.windowHeight <= 0) {
        return;
    }
    const float aspect =
        static_cast<float>(appState.windowWidth) / static_cast<float>(appState.windowHeight);
    appState.projectionMatrix = Mat4::perspective(40.0f, aspect, 0.1f, 100.0f);
}

namespace {

// The camera turns the sphere about its centre, first about Y, then about X, then moves it
// cameraDistance in front of the eye.
Mat4 viewMatrix() {
    Mat4 view;
    view.rotateY(appState.cameraAngleY)
        .rotateX(appState.cameraAngleX)
        .translate(0.0f, 0.0f, -appState.cameraDistance);
    return view;
}

// The model's +Z (the poles) points up on the screen.
Mat4 modelMatrix() {
    Mat4 model;
    model.rotateX(-90.0f);
    return model;
}

void drawSphere() {
    appState.modelViewMatrix = viewMatrix().multiply(modelMatrix());
    const SphereShader& s = appState.sphereShader;
    glUseProgram(s.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, appState.textureId);

    const Mat4 modelViewProjection = appState.projectionMatrix.multiply(appState.modelViewMatrix);
    const Mat4 normal = Mat4::normalMatrix(appState.modelViewMatrix);
    glUniformMatrix4fv(s.uniformMatrixModelView, 1, GL_FALSE, appState.modelViewMatrix.data());
    glUniformMatrix4fv(s.uniformMatrixModelViewProjection, 1, GL_FALSE, modelViewProjection.data());
    glUniformMatrix4fv(s.uniformMatrixNormal, 1, GL_FALSE, normal.data());

    glBindVertexArray(appState.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sphere.indexCount()), GL_UNSIGNED_INT,
                   nullptr);

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace

void drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawSphere();
    drawInfoOverlay(); // ends by restoring the scene's viewport and projection
    glfwSwapBuffers(appState.window);
}

void onFramebufferResized(GLFWwindow* /*window*/, int /*width*/, int /*height*/) {
    setPerspectiveProjection();
    std::printf("Framebuffer resized: %dx%d (Window: %dx%d)\n", appState.framebufferWidth,
                appState.framebufferHeight, appState.windowWidth, appState.windowHeight);
    std::fflush(stdout);
}
