// In one task the start-up blocked the page for 92-125 ms (Lighthouse's mobile trace, before its
// 4x slowdown), and most of that was waiting: a step's first question to the browser's GPU side
// (a shader's compile status) waited for all the work queued there before it, which with
// SwiftShader on that side's one thread includes drawing the page's frames. Here each step runs
// in a task of its own once a fence behind the steps' own work has signalled (which the browser
// tells without waiting); the page changes nothing meanwhile (web/page.js). The window is made
// in a task of its own too, after the one that ran the static constructors and the statistics,
// once a fence on the canvas's context has signalled: its first question (the GL version) waited
// 8-21 ms for the GPU side before, 4 ms at most after (Lighthouse's mobile trace, 4 runs each).
#include "StartUpInTasks.h"

#include "StartUp.h"

#include <glad/gl.h>

#include <emscripten.h>

#include <cstddef>

namespace {

// The next task of the start-up, as a message to itself: setTimeout's tasks, chained, come at
// least 4 ms apart, which added 30-40 ms to the first frame.
// clang-format off
EM_JS(void, postStartUpTask, (), {
    if (!Module['startUpChannel']) {
        Module['startUpChannel'] = new MessageChannel();
        Module['startUpChannel'].port1.onmessage = function() { Module['_pageContinueStartUp'](); };
    }
    Module['startUpChannel'].port2.postMessage(0);
});

// The page's part once the steps are done (its canvas fitted), in a task of its own before the
// first frame's.
EM_JS(void, announceStartUpDone, (), {
    if (Module['onStartUpDone']) {
        Module['onStartUpDone']();
    }
});

// Whether the GPU side has done the page's work so far, told by a fence on the canvas's context
// (the page's WebGL check made it; the window takes it); 1 without a context or once signalled.
EM_JS(int, pageGpuCaughtUp, (double startMs, double longestMs), {
    var gl = Module['canvas'].getContext('webgl2');
    if (!gl) {
        return 1;
    }
    if (Module['windowFence'] === undefined) {
        // A lost context gives no fence: nothing to wait for.
        Module['windowFence'] = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
        gl.flush();
        return Module['windowFence'] ? 0 : 1;
    }
    var signalled = gl.getSyncParameter(Module['windowFence'], gl.SYNC_STATUS) === gl.SIGNALED;
    if (signalled || performance.now() - startMs >= longestMs) {
        gl.deleteSync(Module['windowFence']);
        return 1;
    }
    return 0;
});
// clang-format on

constexpr std::size_t stepCount = sizeof(startUpSteps) / sizeof(startUpSteps[0]);
// A fence that has not signalled by then (a lost context) holds the start-up up no longer.
constexpr double longestWaitMs = 1000.0;

bool (*windowOpener)() = nullptr;
void (*framesStarter)() = nullptr;
std::size_t nextStep = 0;
bool pageToldDone = false;
GLsync gpuWork = nullptr;
double waitStartMs = 0.0;

void waitForGpu() {
    gpuWork = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    waitStartMs = emscripten_get_now();
    postStartUpTask();
}

} // namespace

// The start-up's next task: the next step once the fence has signalled, else another look.
extern "C" EMSCRIPTEN_KEEPALIVE void pageContinueStartUp() {
    if (windowOpener) {
        if (!pageGpuCaughtUp(waitStartMs, longestWaitMs)) {
            postStartUpTask();
            return;
        }
        const bool opened = windowOpener();
        windowOpener = nullptr;
        if (opened) {
            waitForGpu();
        }
        return;
    }
    GLint status = GL_SIGNALED;
    if (gpuWork) {
        glGetSynciv(gpuWork, GL_SYNC_STATUS, 1, nullptr, &status);
    }
    if (status != GL_SIGNALED && emscripten_get_now() - waitStartMs < longestWaitMs) {
        postStartUpTask();
        return;
    }
    if (gpuWork) {
        glDeleteSync(gpuWork);
        gpuWork = nullptr;
    }
    if (nextStep < stepCount) {
        startUpSteps[nextStep].run();
        ++nextStep;
        waitForGpu();
    } else if (!pageToldDone) {
        pageToldDone = true;
        announceStartUpDone();
        postStartUpTask();
    } else {
        framesStarter();
    }
}

void runStartUpInTasks(bool (*openWindow)(), void (*startFrames)()) {
    windowOpener = openWindow;
    framesStarter = startFrames;
    waitStartMs = emscripten_get_now();
    postStartUpTask();
}
