// An X client on the test's own server: finds the program's window, watches it present frames,
// captures its pixels and plays keyboard and mouse input into it through XTest.
#pragma once

#include "Capture.h"
#include "ProcessTools.h"

#include <sys/types.h>

#include <string>

struct _XDisplay; // Xlib's Display, kept out of this header so tests see no X macros

namespace e2e {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize& other) const {
        return width == other.width && height == other.height;
    }
};

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

class WindowDriver {
public:
    WindowDriver() = default;
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Connects to the named display (never to $DISPLAY); needs the XTEST and DAMAGE extensions.
    bool open(const std::string& displayName);
    void close();
    const std::string& error() const { return error_; }

    // Waits for a viewable top-level window whose _NET_WM_PID is `pid`, then watches it.
    bool findWindowOfProcess(pid_t pid, Millis timeout);
    bool hasWindow() const { return window_ != 0; }
    unsigned long windowId() const { return window_; }
    bool windowExists(); // false once the program has destroyed it

    std::string title();  // _NET_WM_NAME (UTF-8); empty when unset
    std::string wmName(); // WM_NAME
    WindowSize size();

    // A frame counts when the window's contents are damaged, which every buffer swap does.
    // Several swaps can merge into one count, so counts are lower bounds.
    bool waitForFirstFrame(Millis timeout);        // any frame since the window was found
    bool waitForFrames(int count, Millis timeout); // frames presented after this call
    long framesSeen() const { return framesSeen_; }

    // The client area's pixels; empty on failure (see error()).
    RgbImage capture();
    RgbImage capture(int x, int y, int width, int height);

    // Keys by X keysym name: "Escape", "space", "d". The first key event focuses the window,
    // since there is no window manager to do it.
    bool focus();
    bool keyPress(const std::string& keysymName);
    bool keyRelease(const std::string& keysymName);
    bool keyTap(const std::string& keysymName);

    // Pointer positions are relative to the top-left of the client area.
    bool movePointer(int x, int y);
    bool buttonPress(MouseButton button);
    bool buttonRelease(MouseButton button);
    // Press at `from`, move in `steps` equal steps to `to`, release.
    bool drag(MouseButton button, int fromX, int fromY, int toX, int toY, int steps);

    // Server-wide key auto-repeat; each test has its own server.
    bool setAutoRepeat(bool on);
    bool setAutoRepeatRate(Millis delay, Millis interval);

    // Asks the window to close as a window manager's close control does (WM_DELETE_WINDOW).
    bool requestClose();
    // Resizes the window and waits until the server reports the new size.
    bool resize(int width, int height, Millis timeout);

private:
    unsigned long findWindow(pid_t pid);
    bool watchWindow(unsigned long window);
    int takeDamage(bool countIt);
    bool countFrames(int count, Millis timeout);
    bool checked(const char* what);
    bool needWindow(const char* what);
    bool fakeKey(const std::string& keysymName, bool press);
    bool fakeButton(MouseButton button, bool press);
    std::string textProperty(const char* property, const char* type);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long damage_ = 0;
    int damageEventBase_ = 0;
    long framesSeen_ = 0;
    bool focused_ = false;
    std::string error_;
};

} // namespace e2e
