#pragma once

// The program's start-up steps (StartUp.h) in a page: each in a task of its own, in their order,
// each once the GPU side has done what the ones before asked of it; then `startFrames`.
void runStartUpInTasks(void (*startFrames)());
