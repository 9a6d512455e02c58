/*
 * Turns single window-driver calls into longer input sequences and reads a process figure from its
 * status. Each input helper stops at the first driver call that fails and returns false, so a
 * false result can leave a sequence half done, even with the button still held.
 */
#include "Session.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace reliability {

bool pressKey(e2e::WindowDriver& window, const std::string& keysymName, int times) {
    for (int i = 0; i < times; ++i) {
        // keyTap waits until the server has taken both events, so the next press is later.
        if (!window.keyTap(keysymName)) {
            return false;
        }
        // The extra 100 microseconds keep two presses from falling within one millisecond.
        std::this_thread::sleep_for(std::chrono::microseconds(1100));
    }
    return true;
}

bool pressButtonAt(e2e::WindowDriver& window, e2e::MouseButton button, int x, int y,
                   e2e::Millis frameTimeout) {
    return window.movePointer(x, y) && window.buttonPress(button) &&
           window.waitForFrames(e2e::framesAfterInput, frameTimeout);
}

bool dragWithMotions(e2e::WindowDriver& window, e2e::MouseButton button, int x, int y, int dx,
                     int dy, int motions, e2e::Millis frameTimeout) {
    const int walk = std::max(std::abs(dx), std::abs(dy));
    const int jitter = motions - walk;
    // With (dx, dy) = (8, 4) and 500 motions, the walk takes 8 and the jitter 492. An odd jitter
    // count would end on (x + 1, y + 1), where a diagonal walk's first step could land again
    // without moving.
    if (walk == 0 || jitter < 0 || jitter % 2 != 0) {
        return false;
    }
    if (!pressButtonAt(window, button, x, y, frameTimeout)) {
        return false;
    }
    for (int i = 0; i < jitter; ++i) {
        const int offset = i % 2 == 0 ? 1 : 0;
        if (!window.movePointer(x + offset, y + offset)) {
            return false;
        }
    }
    for (int step = 1; step <= walk; ++step) {
        // Multiplying before dividing lands the last step exactly on the end; the longer axis
        // gains one pixel per step.
        if (!window.movePointer(x + dx * step / walk, y + dy * step / walk)) {
            return false;
        }
    }
    return window.buttonRelease(button);
}

bool isAddressSanitized(int pid) {
    constexpr long oneTebibyteInKb = 1L << 30;
    return e2e::processStatusKb(pid, "VmSize") > oneTebibyteInKb;
}

} // namespace reliability
