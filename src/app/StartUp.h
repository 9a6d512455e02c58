#pragma once

struct GLFWwindow;

// The 500 x 500 window with an OpenGL 3.3 core-profile context; null when it cannot be made.
// Hints set before the call (a hidden window, say) stay in force.
GLFWwindow* createProgramWindow(const char* title);

// The program's start-up once its context is current and the fixed state is set, in the order
// it runs: sphere shader, sphere buffers, text font, input callbacks, texture, projection. The
// frame benchmark runs the same steps one at a time to time each.
struct StartUpStep {
    const char* name;
    void (*run)();
};
extern const StartUpStep startUpSteps[6];
