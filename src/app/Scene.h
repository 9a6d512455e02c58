#pragma once

struct GLFWwindow;

// The GL state set once after the context is made: unpack alignment 4, depth test (LEQUAL) and
// back-face culling on, clear to (0, 0, 0, 0), depth 1, stencil 0.
void setFixedGlState();

// Re-reads the window and framebuffer sizes, sets the viewport and the perspective projection.
void setPerspectiveProjection();

// Draws the sphere and the overlay, then presents the frame.
void drawFrame();

void onFramebufferResized(GLFWwindow* window, int width, int height);
