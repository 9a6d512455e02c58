// A second X client on the test's server that listens to the key presses reaching a window, so
// a test can see how many presses (auto-repeats included) the program was sent.
#pragma once

#include <string>

struct _XDisplay;

namespace scene {

class KeyPressCounter {
public:
    KeyPressCounter() = default;
    ~KeyPressCounter();
    KeyPressCounter(const KeyPressCounter&) = delete;
    KeyPressCounter& operator=(const KeyPressCounter&) = delete;

    // Starts listening to the key events of `window` on the named display.
    bool open(const std::string& displayName, unsigned long window);
    const std::string& error() const { return error_; }

    // Presses of the key (by X keysym name) that reached the window since the last call.
    int takePresses(const std::string& keysymName);

private:
    _XDisplay* display_ = nullptr;
    std::string error_;
};

} // namespace scene
