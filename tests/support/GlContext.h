#pragma once

struct GLFWwindow;

// A hidden 500 x 500 window with a current OpenGL 3.3 core context and the loader initialised,
// shared by every test of a GL test binary (link gl_test_main to get it).
GLFWwindow* testWindow();

// The first GL error since the last call, or 0 (GL_NO_ERROR); clears the error queue.
unsigned int takeGlError();
