/*
 * Drives one X11 window through an Xlib connection: it finds the window by process id, counts
 * frames from damage reports, reads pixels back and injects input through XTest. open comes first,
 * then findWindowOfProcess, since the operations on the window go through needWindow and fail
 * without both. Xlib reports request errors late, through one process-wide handler, so methods
 * clear lastErrorCode beforehand, send their requests and let checked sync and turn a recorded
 * code into error_. Damage reports wait in Xlib's queue until takeDamage drains them into
 * framesSeen_.
 */
#include "WindowDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Xlib's default handler ends the process; a vanished window must only fail the call.
std::atomic<int> lastErrorCode{0};

// Xlib ignores the return value and forbids requests from a handler, so this only notes the code.
// A later error overwrites an earlier one that has not been collected.
int recordError(Display*, XErrorEvent* event) {
    lastErrorCode = event->error_code;
    return 0;
}

// The result is never negative, and a remainder under one millisecond truncates to 0, so callers
// can treat 0 as expired. A negative value given to poll would wait forever.
Millis timeLeft(Clock::time_point deadline) {
    return std::max(Millis(0), std::chrono::duration_cast<Millis>(deadline - Clock::now()));
}

// Shifts one colour field down to bit 0 and scales it to 0..255. With mask 0xf800 and pixel
// 0x8000, value is 16 and maximum 31, giving 16 * 255 / 31 = 131.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const unsigned long value = (pixel & mask) >> __builtin_ctzl(mask);
    const unsigned long maximum = mask >> __builtin_ctzl(mask);
    return static_cast<uint8_t>(maximum == 255 ? value : value * 255 / maximum);
}

RgbImage toRgb(XImage* image) {
    // A visual without masks would be unusual for a GL window; assume the usual 8-8-8 layout.
    const unsigned long red = image->red_mask ? image->red_mask : 0xff0000;
    const unsigned long green = image->green_mask ? image->green_mask : 0x00ff00;
    const unsigned long blue = image->blue_mask ? image->blue_mask : 0x0000ff;
    RgbImage rgb;
    rgb.width = image->width;
    rgb.height = image->height;
    rgb.rgb.resize(static_cast<size_t>(rgb.width) * rgb.height * 3);
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb.set(x, y, {channel(pixel, red), channel(pixel, green), channel(pixel, blue)});
        }
    }
    return rgb;
}

} // namespace

WindowDriver::~WindowDriver() {
    close();
}

bool WindowDriver::open(const std::string& displayName) {
    close();
    XSetErrorHandler(recordError);
    display_ = XOpenDisplay(displayName.c_str());
    if (!display_) {
        error_ = "cannot open display " + displayName;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        error_ = "the X server has no XTEST extension";
        return false;
    }
    // Extensions get their event numbers from the server at run time, so takeDamage needs this
    // base to recognise a damage report.
    if (!XDamageQueryExtension(display_, &damageEventBase_, &error)) {
        error_ = "the X server has no DAMAGE extension";
        return false;
    }
    int opcode = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &event, &error, &xkbMajor, &xkbMinor)) {
        error_ = "the X server has no XKEYBOARD extension";
        return false;
    }
    return true;
}

// Closing the connection makes the server free the damage object too, so it needs no destroy call.
// error_ stays readable afterwards.
void WindowDriver::close() {
    if (display_) {
        XCloseDisplay(display_);
    }
    display_ = nullptr;
    window_ = 0;
    damage_ = 0;
    framesSeen_ = 0;
    focused_ = false;
}

bool WindowDriver::checked(const char* what) {
    // Requests are buffered and fail asynchronously; the round trip makes the server process them
    // all before the code is read. False keeps queued events, which may include uncounted damage
    // reports.
    XSync(display_, False);
    const int code = lastErrorCode.exchange(0);
    if (code == 0) {
        return true;
    }
    char text[256] = "";
    XGetErrorText(display_, code, text, sizeof text);
    error_ = std::string(what) + " failed: " + text;
    return false;
}

// Besides the check, this flushes out errors of earlier requests and drops them, so the caller's
// checked call blames only its own requests. The round trip also brings pending damage events into
// the queue.
bool WindowDriver::needWindow(const char* what) {
    if (display_ && window_) {
        XSync(display_, False);
        lastErrorCode = 0;
        return true;
    }
    error_ = std::string(what) + ": no window found yet";
    return false;
}

// Searches at least once, even with a zero timeout, then about every 10 ms until the deadline. The
// first match ends the wait, whether or not watchWindow then succeeds.
bool WindowDriver::findWindowOfProcess(pid_t pid, Millis timeout) {
    if (!display_) {
        error_ = "no display";
        return false;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const unsigned long found = findWindow(pid);
        if (found) {
            return watchWindow(found);
        }
        if (timeLeft(deadline).count() == 0) {
            error_ = "no viewable window of process " + std::to_string(pid) + " in time";
            return false;
        }
        std::this_thread::sleep_for(Millis(10));
    }
}

// Looks only at direct children of the root, which is where top-level windows sit when no window
// manager reparents them. Returns 0 when none matches, which findWindowOfProcess takes as a reason
// to retry.
unsigned long WindowDriver::findWindow(pid_t pid) {
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return 0;
    }
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data);
        XWindowAttributes attributes{};
        // Xlib hands format 32 data back as an array of unsigned long, even where long has 64
        // bits, hence the cast. The null, count and format checks must come before the
        // dereference.
        if (data && items == 1 && format == 32 &&
            static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
            XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
        if (data) {
            XFree(data);
        }
    }
    if (children) {
        XFree(children);
    }
    // Windows may vanish during the walk; their errors mean nothing here.
    XSync(display_, False);
    lastErrorCode = 0;
    return found;
}

bool WindowDriver::watchWindow(unsigned long window) {
    window_ = window;
    // This level reports once when the damage turns from empty to non-empty, then stays silent
    // until takeDamage subtracts it. The count and the focus flag restart because they belong to
    // the window.
    damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
    framesSeen_ = 0;
    focused_ = false;
    return checked("watching the window for damage");
}

bool WindowDriver::windowExists() {
    if (!needWindow("windowExists")) {
        return false;
    }
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window_, &attributes) && checked("window attributes");
}

std::string WindowDriver::textProperty(const char* property, const char* type) {
    if (!needWindow(property)) {
        return {};
    }
    const Atom wanted = type ? XInternAtom(display_, type, False) : AnyPropertyType;
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 65536 * 4 = 262144 bytes are read. An unset
    // property is no X error: it gives format 0 and thus an empty string.
    XGetWindowProperty(display_, window_, XInternAtom(display_, property, False), 0, 65536, False,
                       wanted, &actual, &format, &items, &after, &data);
    std::string text;
    if (data && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data) {
        XFree(data);
    }
    checked(property);
    return text;
}

std::string WindowDriver::title() {
    return textProperty("_NET_WM_NAME", "UTF8_STRING");
}

std::string WindowDriver::wmName() {
    return textProperty("WM_NAME", nullptr);
}

WindowSize WindowDriver::size() {
    XWindowAttributes attributes{};
    if (!needWindow("size") || !XGetWindowAttributes(display_, window_, &attributes) ||
        !checked("window attributes")) {
        return {};
    }
    return {attributes.width, attributes.height};
}

// Takes the damage events already queued; returns how many there were.
int WindowDriver::takeDamage(bool countIt) {
    // framesSeen_ grows for each report taken, while countIt decides only the return value: with
    // false, old frames are drained and 0 comes back.
    int taken = 0;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != damageEventBase_ + XDamageNotify) {
            continue;
        }
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (notify.damage != damage_) {
            continue;
        }
        // Emptying the damage re-arms the report for the next swap.
        XDamageSubtract(display_, damage_, None, None);
        ++framesSeen_;
        taken += countIt ? 1 : 0;
    }
    return taken;
}

bool WindowDriver::countFrames(int count, Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    int counted = 0;
    for (;;) {
        // Draining before looking at the clock lets frames already queued count even when the
        // timeout is 0.
        counted += takeDamage(true);
        if (counted >= count) {
            return true;
        }
        const Millis left = timeLeft(deadline);
        if (left.count() == 0) {
            error_ = "saw " + std::to_string(counted) + " of " + std::to_string(count) +
                     " frames in time";
            return false;
        }
        // The subtract requests must have left Xlib's buffer before the sleep, or the server would
        // not report the next frame.
        XFlush(display_);
        pollfd entry{ConnectionNumber(display_), POLLIN, 0};
        // The result is ignored since takeDamage looks at the queue anyway. With 120 ms left and
        // no events, the waits are about 50, 50 and 20 ms.
        poll(&entry, 1, static_cast<int>(std::min(left, Millis(50)).count()));
    }
}

bool WindowDriver::waitForFirstFrame(Millis timeout) {
    if (!needWindow("waitForFirstFrame")) {
        return false;
    }
    takeDamage(false);
    // Mapping the window raises damage of its own, so only the second report is surely a
    // presented frame; the program draws continuously, so waiting for it costs one frame.
    return framesSeen_ >= 2 || countFrames(static_cast<int>(2 - framesSeen_), timeout);
}

bool WindowDriver::waitForFrames(int count, Millis timeout) {
    if (!needWindow("waitForFrames")) {
        return false;
    }
    // The round trip above brought in every report raised so far; those frames are old.
    takeDamage(false);
    return countFrames(count, timeout);
}

RgbImage WindowDriver::capture() {
    const WindowSize whole = size();
    return capture(0, 0, whole.width, whole.height);
}

RgbImage WindowDriver::capture(int x, int y, int width, int height) {
    if (!needWindow("capture") || width <= 0 || height <= 0) {
        return {};
    }
    // The rectangle must lie inside the window and the window must be viewable, or the server
    // answers BadMatch and the result is empty.
    XImage* image = XGetImage(display_, window_, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!checked("XGetImage") || !image) {
        if (image) {
            XDestroyImage(image);
        }
        return {};
    }
    RgbImage rgb = toRgb(image);
    XDestroyImage(image);
    return rgb;
}

bool WindowDriver::focus() {
    if (!needWindow("focus")) {
        return false;
    }
    XRaiseWindow(display_, window_);
    // A window that is not viewable draws BadMatch; focused_ is then false and the next key event
    // tries again.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    focused_ = checked("XSetInputFocus");
    return focused_;
}

// Maps the name to a keysym and then to the key that carries it. No modifier is pressed on the
// way, so "a" and "A" press the same key when both sit on it.
bool WindowDriver::fakeKey(const std::string& keysymName, bool press) {
    if (!needWindow("key") || (!focused_ && !focus())) {
        return false;
    }
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (keycode == 0) {
        error_ = "no key for keysym \"" + keysymName + "\"";
        return false;
    }
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
    if (!checked("XTestFakeKeyEvent")) {
        return false;
    }
    if (press) {
        // X timestamps count milliseconds, and GLFW drops a press that carries the same
        // timestamp as the previous press of that key: keep presses apart.
        std::this_thread::sleep_for(std::chrono::microseconds(1100));
    }
    return true;
}

bool WindowDriver::keyPress(const std::string& keysymName) {
    return fakeKey(keysymName, true);
}

bool WindowDriver::keyRelease(const std::string& keysymName) {
    return fakeKey(keysymName, false);
}

bool WindowDriver::keyTap(const std::string& keysymName) {
    return keyPress(keysymName) && keyRelease(keysymName);
}

bool WindowDriver::movePointer(int x, int y) {
    if (!needWindow("movePointer")) {
        return false;
    }
    // XTest moves the pointer in root coordinates: for a window whose client area starts at (100,
    // 50), the point (10, 20) becomes (110, 70).
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                               &child) ||
        !checked("XTranslateCoordinates")) {
        return false;
    }
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    return checked("XTestFakeMotionEvent");
}

bool WindowDriver::fakeButton(MouseButton button, bool press) {
    if (!needWindow("button")) {
        return false;
    }
    // The values of MouseButton are X's own button numbers. A press goes to whatever lies under
    // the pointer, so movePointer has to come first.
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), press ? True : False,
                         CurrentTime);
    return checked("XTestFakeButtonEvent");
}

bool WindowDriver::buttonPress(MouseButton button) {
    return fakeButton(button, true);
}

bool WindowDriver::buttonRelease(MouseButton button) {
    return fakeButton(button, false);
}

bool WindowDriver::drag(MouseButton button, int fromX, int fromY, int toX, int toY, int steps) {
    if (!movePointer(fromX, fromY) || !buttonPress(button)) {
        return false;
    }
    const int count = std::max(steps, 1);
    for (int step = 1; step <= count; ++step) {
        // Each point is worked out from the start, so rounding does not add up and the last step
        // lands exactly on the target: 0 to 10 in 3 steps gives 3, 6, 10.
        if (!movePointer(fromX + (toX - fromX) * step / count,
                         fromY + (toY - fromY) * step / count)) {
            return false;
        }
    }
    return buttonRelease(button);
}

bool WindowDriver::setAutoRepeat(bool on) {
    if (!display_) {
        error_ = "no display";
        return false;
    }
    lastErrorCode = 0;
    if (on) {
        XAutoRepeatOn(display_);
    } else {
        XAutoRepeatOff(display_);
    }
    return checked("auto-repeat");
}

bool WindowDriver::setAutoRepeatRate(Millis delay, Millis interval) {
    if (!display_) {
        error_ = "no display";
        return false;
    }
    lastErrorCode = 0;
    if (!XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, static_cast<unsigned>(delay.count()),
                              static_cast<unsigned>(interval.count()))) {
        error_ = "XkbSetAutoRepeatRate failed";
        return false;
    }
    return checked("auto-repeat rate");
}

bool WindowDriver::requestClose() {
    if (!needWindow("requestClose")) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window. True from here means it was sent; whether the program has closed is for windowExists
    // to show.
    XSendEvent(display_, window_, False, NoEventMask, &event);
    return checked("sending WM_DELETE_WINDOW");
}

bool WindowDriver::resize(int width, int height, Millis timeout) {
    if (!needWindow("resize")) {
        return false;
    }
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!checked("XResizeWindow")) {
        return false;
    }
    const auto deadline = Clock::now() + timeout;
    const WindowSize wanted{width, height};
    // Each size() call asks the server again. If the window vanishes meanwhile it gives 0x0, which
    // cannot match, so the loop ends at the deadline.
    while (!(size() == wanted)) {
        if (timeLeft(deadline).count() == 0) {
            const WindowSize now = size();
            error_ = "window is " + std::to_string(now.width) + "x" + std::to_string(now.height) +
                     ", not " + std::to_string(width) + "x" + std::to_string(height);
            return false;
        }
        std::this_thread::sleep_for(Millis(5));
    }
    return true;
}

} // namespace e2e
