// Input helpers shared by the reliability tests and the memcheck session: key presses paced so
// none is lost, long drags made of many motion events, and the program's memory figures.
#pragma once

#include "Harness.h"

#include <string>

namespace reliability {

// Presses and releases a key `times` times. GLFW ignores a press that carries the same server
// time as the previous press of that key (its guard against input-method duplicates), so the
// presses are paced at least a millisecond apart.
bool pressKey(e2e::WindowDriver& window, const std::string& keysymName, int times);

// Presses `button` at (x, y) and waits until frames show the program has taken the press. The
// program anchors a drag at the pointer position it reads when it handles the press; pressed and
// moved at once, it could read the position after the moves and the drag would come to nothing.
bool pressButtonAt(e2e::WindowDriver& window, e2e::MouseButton button, int x, int y,
                   e2e::Millis frameTimeout = e2e::frameTimeout);

// Presses `button` at (x, y) as above, moves the pointer `motions` times while the button is held
// and releases it at (x + dx, y + dy). The moves first jitter one pixel diagonally about the start,
// then walk to the end; every move changes the position, so each one is a motion event.
// `motions` must leave an even number of jitter moves before the walk of max(|dx|, |dy|) steps.
bool dragWithMotions(e2e::WindowDriver& window, e2e::MouseButton button, int x, int y, int dx,
                     int dy, int motions, e2e::Millis frameTimeout = e2e::frameTimeout);

// Whether the process runs under AddressSanitizer, whose shadow memory (terabytes of address
// space reserved at start) and quarantine of freed blocks make its memory figures meaningless.
bool isAddressSanitized(int pid);

} // namespace reliability
