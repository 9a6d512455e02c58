#pragma once

struct GLFWwindow;

// Re-reads the window and framebuffer sizes, sets the viewport and the perspective projection.
void setPerspectiveProjection();

// Draws the sphere and the overlay, then presents the frame.
void drawFrame();

void onFramebufferResized(GLFWwindow* window, int width, int height);
