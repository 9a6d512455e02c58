#pragma once

// The program's start-up in a page, after the task that called this: `openWindow` in a task of
// its own, then (when it made the window) the start-up steps (StartUp.h), each in a task of its
// own, in their order, each once the GPU side has done what the ones before asked of it; then
// `startFrames`.
void runStartUpInTasks(bool (*openWindow)(), void (*startFrames)());
