#pragma once

struct GLFWwindow;

// ESC quits, SPACE steps the subdivision level, D cycles filled / wireframe / points.
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
// Records the cursor on every button event and tracks which buttons are held.
void onMouseButton(GLFWwindow* window, int button, int action, int mods);
// Left drag turns the sphere, right drag moves the camera nearer or farther.
void onCursorPos(GLFWwindow* window, double x, double y);
