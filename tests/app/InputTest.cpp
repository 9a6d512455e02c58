// The input callbacks against the real GL state of a hidden window.
#include "Input.h"
#include "AppState.h"
#include "GlContext.h"
#include "Scene.h"
#include "SphereGpu.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

// The callbacks work on the global appState and sphere and on one window shared by the suite, so a
// test's changes outlive it until the next SetUp.
class InputTest : public ::testing::Test {
protected:
    // Runs once for the suite; SetUp does not build the shader again.
    static void SetUpTestSuite() {
        appState.window = testWindow();
        initSphereShader();
    }
    // Every test starts from the program's start-up state, whatever ran before it: level 3,
    // filled mode, the sphere's objects made, no close request.
    void SetUp() override {
        ::testing::internal::CaptureStdout(); // the statistics block
        initSharedState();
        ::testing::internal::GetCapturedStdout();
        // The level is held both in appState and in sphere, so both are set before the buffers are
        // filled from the sphere.
        appState.subdivisionLevel = 3;
        sphere.setSubdivision(3);
        uploadSphereBuffers();
        setFixedGlState();
        // Polygon mode belongs to the context and the close flag to the window. Without these
        // resets, a test that ended in wireframe or after Escape would leak into the next one.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glfwSetWindowShouldClose(testWindow(), GLFW_FALSE);
    }
    // Calls the callback directly, so no event queue or window focus is involved.
    static void press(int key) { onKey(testWindow(), key, 0, GLFW_PRESS, 0); }
};

// The query may write two values, front and back, so a single GLint could be overrun.
GLint polygonMode() {
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    return mode[0];
}

TEST_F(InputTest, DCyclesFilledWireframeAndPoints) {
    struct Step {
        int drawMode;
        GLint polygonMode;
        bool depthAndCulling;
    };
    // Draw mode starts at 0, so three presses go 1, 2 and back to 0. Depth test and culling must
    // go off for lines and points and come back on with filled mode.
    const Step steps[] = {{1, GL_LINE, false}, {2, GL_POINT, false}, {0, GL_FILL, true}};
    for (const Step& step : steps) {
        press(GLFW_KEY_D);
        EXPECT_EQ(appState.drawMode, step.drawMode);
        EXPECT_EQ(polygonMode(), step.polygonMode);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), step.depthAndCulling ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), step.depthAndCulling ? GL_TRUE : GL_FALSE);
    }
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(InputTest, SpaceStepsTheLevelAndWrapsFromTenToOne) {
    // Starting from level 3, ten presses visit each level from 1 to 10 once and end at 3 again.
    const int expected[] = {4, 5, 6, 7, 8, 9, 10, 1, 2, 3};
    for (int level : expected) {
        press(GLFW_KEY_SPACE);
        EXPECT_EQ(appState.subdivisionLevel, level);
        EXPECT_EQ(sphere.subdivision(), level);
        // Each of the icosahedron's 20 faces is split into level * level triangles: 180 at level
        // 3, 2000 at level 10.
        EXPECT_EQ(sphere.triangleCount(), static_cast<unsigned>(20 * level * level));
        glBindBuffer(GL_ARRAY_BUFFER, appState.vbo);
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // A matching size shows that the key press also uploaded the new vertices and did not just
        // change the number.
        EXPECT_EQ(static_cast<unsigned>(size), sphere.interleavedSizeBytes());
    }
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(InputTest, ReleaseRepeatAndOtherKeysDoNothing) {
    const int level = appState.subdivisionLevel;
    const int mode = appState.drawMode;
    // Repeat and release go through onKey itself because press() always sends GLFW_PRESS.
    onKey(testWindow(), GLFW_KEY_SPACE, 0, GLFW_REPEAT, 0);
    onKey(testWindow(), GLFW_KEY_SPACE, 0, GLFW_RELEASE, 0);
    onKey(testWindow(), GLFW_KEY_D, 0, GLFW_REPEAT, 0);
    press(GLFW_KEY_A);
    EXPECT_EQ(appState.subdivisionLevel, level);
    EXPECT_EQ(appState.drawMode, mode);
    EXPECT_FALSE(glfwWindowShouldClose(testWindow()));
}

TEST_F(InputTest, DragsTurnTheSphereAndMoveTheCamera) {
    struct Case {
        const char* name;
        bool left, right;
        double dx, dy;
        float angleX, angleY, distance;
    };
    // With the left button, dx adds to angleY and dy to angleX, one for one. With the right
    // button, dy takes 0.2 a pixel off the distance: 4 - 10 * 0.2 = 2, and 4 + 30 * 0.2 = 10. With
    // both down the left one wins, so the distance stays 4.
    const Case cases[] = {
        {"left 90 right", true, false, 90, 0, 0, 90, 4},
        {"left 30 down", true, false, 0, 30, 30, 0, 4},
        {"right 10 down", false, true, 0, 10, 0, 0, 2},
        {"right 30 up", false, true, 0, -30, 0, 0, 10},
        {"right sideways", false, true, 50, 0, 0, 0, 4},
        {"both buttons", true, true, 20, 10, 10, 20, 4},
        {"no button", false, false, 20, 10, 0, 0, 4},
    };
    for (const Case& c : cases) {
        // Called again for each row because drags accumulate; otherwise a row would start from the
        // previous row's angles and distance.
        SetUp();
        appState.mouseX = 100;
        appState.mouseY = 100;
        appState.mouseLeftDown = c.left;
        appState.mouseRightDown = c.right;
        // Two steps, so the anchor must move with the cursor.
        onCursorPos(testWindow(), 100 + c.dx / 2, 100 + c.dy / 2);
        // If the anchor had stayed at 100, the "left 90 right" row would add 45 and then 90,
        // ending at 135.
        onCursorPos(testWindow(), 100 + c.dx, 100 + c.dy);
        EXPECT_FLOAT_EQ(appState.cameraAngleX, c.angleX) << c.name;
        EXPECT_FLOAT_EQ(appState.cameraAngleY, c.angleY) << c.name;
        EXPECT_FLOAT_EQ(appState.cameraDistance, c.distance) << c.name;
    }
}

TEST_F(InputTest, ButtonEventsAnchorAtTheCursorAndTrackButtons) {
    glfwSetCursorPos(testWindow(), 0, 0); // hidden windows may ignore this; read it back
    double x = 0, y = 0;
    glfwGetCursorPos(testWindow(), &x, &y);
    // The anchor is put 50 pixels away from the real cursor, so the checks below pass only if the
    // callback reads the cursor position itself. The middle button shows that this happens without
    // setting either button flag.
    appState.mouseX = x + 50;
    appState.mouseY = y + 50;
    onMouseButton(testWindow(), GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 0);
    EXPECT_EQ(appState.mouseX, x);
    EXPECT_EQ(appState.mouseY, y);
    EXPECT_FALSE(appState.mouseLeftDown);
    EXPECT_FALSE(appState.mouseRightDown);
    onMouseButton(testWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    onMouseButton(testWindow(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    EXPECT_TRUE(appState.mouseLeftDown);
    EXPECT_TRUE(appState.mouseRightDown);
    // Releasing one button must leave the other's flag alone.
    onMouseButton(testWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(appState.mouseLeftDown);
    EXPECT_TRUE(appState.mouseRightDown);
}

TEST_F(InputTest, EscapeReleasesTheSphereAndAsksToClose) {
    appState.textureId = 0;
    glGenTextures(1, &appState.textureId);
    // The names are copied first because Escape sets the fields to 0, and the glIs checks below
    // need the old values.
    const GLuint vbo = appState.vbo, ibo = appState.ibo, vao = appState.vao;
    const GLuint texture = appState.textureId;
    press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(appState.vbo, 0u);
    EXPECT_EQ(appState.ibo, 0u);
    EXPECT_EQ(appState.vao, 0u);
    EXPECT_EQ(appState.textureId, 0u);
    EXPECT_FALSE(glIsBuffer(vbo));
    EXPECT_FALSE(glIsBuffer(ibo));
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_FALSE(glIsTexture(texture));
    // Only the close flag is set; the window and its context live on for later tests, and SetUp
    // clears the flag and uploads the buffers again.
    EXPECT_TRUE(glfwWindowShouldClose(testWindow()));
    EXPECT_EQ(takeGlError(), 0u);
}

} // namespace
