/*
 * Counts key presses over its own X connection, whose event queue is separate from the program's.
 * Opening must succeed before counting gives anything but 0, and the connection lasts until
 * destruction.
 */
#include "KeyPressCounter.h"

#include <X11/Xlib.h>

namespace scene {

KeyPressCounter::~KeyPressCounter() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

bool KeyPressCounter::open(const std::string& displayName, unsigned long window) {
    display_ = XOpenDisplay(displayName.c_str());
    if (!display_) {
        error_ = "cannot open display " + displayName;
        return false;
    }
    // Key events go to every client that selected them on the focus window, the program too.
    XSelectInput(display_, window, KeyPressMask);
    // Waits until the server has processed the selection, so presses made after open returns are
    // counted.
    XSync(display_, False);
    return true;
}

int KeyPressCounter::takePresses(const std::string& keysymName) {
    if (!display_) {
        return 0;
    }
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName.c_str()));
    // Brings events the server has already generated into the local queue before it is drained.
    XSync(display_, False);
    int presses = 0;
    // Empties the whole queue: presses of other keys are discarded, so a later call for another
    // key will not find them.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyPress && event.xkey.keycode == code) {
            ++presses;
        }
    }
    return presses;
}

} // namespace scene
