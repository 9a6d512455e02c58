#pragma once

#include "TextFont.h"

#include <chrono>
#include <cstdint>

// The program's one text renderer.
extern TextFont textFont;

// A stopwatch on a monotonic clock with nanosecond resolution.
class FrameTimer {
public:
    void start() { startNs_ = nowNs(); }
    double elapsedSeconds() const { return static_cast<double>(nowNs() - startNs_) * 1e-9; }

private:
    static std::int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t startNs_ = 0;
};

// The frames-per-second figure: counts frames and, once at least a second has passed, writes
// the rate with one decimal followed by " FPS". Kept apart from the clock so it can be tested.
struct FpsCounter {
    char text[32] = "0.0 FPS";
    int frameCount = 0;

    // Counts one frame; true when the text was refreshed (the caller then restarts its timer).
    bool countFrame(double elapsedSeconds);
};

// The overlay's texts but the FPS figure: the fixed hint, and the level and triangle lines of
// the sphere as it is now (fixed buffers: the overlay allocates nothing per frame).
extern const char overlayHint[];
struct OverlayLines {
    char level[64];
    char triangles[64];
};
OverlayLines overlayLines();

// Draws the hint, the level, the triangle count and the FPS figure, then restores the scene's
// viewport and projection.
void drawInfoOverlay();
void drawFps();
