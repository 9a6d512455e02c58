// The page in Debian's chromium or firefox-esr, driven by page_driver.mjs (puppeteer-core) in a
// child process: commands go down a FIFO, answers and the page's console come back on the
// driver's standard output, read as it arrives.
//
// Firefox runs on a private Xvfb display of its own: headless, it has no WebGL 2 here.
//
//   web::BrowserPage page;
//   ASSERT_TRUE(page.start()) << page.error();
//   ASSERT_TRUE(page.open()) << page.report();
//   page.key("Space");
//   e2e::RgbImage image = page.capture();
#pragma once

#include "Capture.h"
#include "ConsoleProcess.h"
#include "XvfbServer.h"

#include <string>
#include <utility>
#include <vector>

namespace web {

inline constexpr e2e::Millis startTimeout{120000};
// Generous: on two loaded cores the page and the desktop program beside it share them.
inline constexpr e2e::Millis commandTimeout{150000};

// One message of the page's console: its type ("log", "error", "warning", ...) and text.
struct ConsoleMessage {
    std::string type;
    std::string text;
};

enum class Browser { Chromium, Firefox };

struct StartOptions {
    Browser browser = Browser::Chromium;
    bool webGl2 = true; // false: chromium with WebGL 2 turned off
    bool bench = false; // frames not paced by a display
};

// A position in CSS pixels from the canvas's top-left corner.
struct CanvasPoint {
    int x = 0;
    int y = 0;
};

class BrowserPage {
public:
    // `site`: the directory served, whose index.html is the page (default: the built web page).
    explicit BrowserPage(std::string site = WEB_SITE_DIR) : site_(std::move(site)) {}
    ~BrowserPage();
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;

    // Starts the driver: a static server on 127.0.0.1 for the built page, and the browser.
    bool start(const StartOptions& options);
    bool start(bool bench = false) {
        StartOptions options;
        options.bench = bench;
        return start(options);
    }
    const std::string& error() const { return error_; }

    // Loads the page (with an optional "?..." query) and waits for its first frame.
    bool open(const std::string& query = "") { return command("open " + query); }
    // Loads the page without waiting for frames (for a page that draws none).
    bool load(const std::string& query = "") { return command("load " + query); }
    // The page's viewport in CSS pixels and its devicePixelRatio, as a phone when `mobile`, with
    // a touch screen when `touch` (chromium only). A change of `mobile` or `touch` reloads the
    // page: set those before open.
    bool setViewport(int width, int height, double scale, bool mobile, bool touch);
    // Every request from now on as over a network of `latencyMs` round trips and
    // `kbitPerSecond` each way (chromium only).
    bool throttleNetwork(int latencyMs, int kbitPerSecond) {
        return command("network " + std::to_string(latencyMs) + " " +
                       std::to_string(kbitPerSecond));
    }
    // Frames the program has drawn so far; -1 on failure.
    long frames();
    // Waits until `count` more frames are drawn.
    bool waitForFrames(int count) { return command("waitframes " + std::to_string(count)); }

    // Keys by DOM key name ("Space", "d", "Escape"), with modifiers as in "Shift+Tab".
    bool key(const std::string& name) { return command("key " + name); }
    // Positions relative to the canvas's top-left corner, in CSS pixels (the program's window
    // units).
    bool moveMouse(int x, int y);
    bool mouseDown(const std::string& button) { return command("down " + button); }
    bool mouseUp(const std::string& button) { return command("up " + button); }
    // Fingers put down at, moved to (in the same order) and lifted from the canvas: the last
    // `count` put down, or all.
    bool touchStart(const std::vector<CanvasPoint>& fingers) {
        return command("touchstart " + words(fingers));
    }
    bool touchMove(const std::vector<CanvasPoint>& fingers) {
        return command("touchmove " + words(fingers));
    }
    bool touchEnd(int count = 0) {
        return command(count > 0 ? "touchend " + std::to_string(count) : "touchend");
    }
    bool click(const std::string& selector) { return command("click " + selector); }
    bool focus(const std::string& selector) { return command("focus " + selector); }
    // axe-core's violations on the page as it is, as a JSON array of "RULE: TARGETS" texts;
    // empty on failure.
    std::string axeViolations();
    // Reloads the page as a visitor does and waits for its first frame: the responses of the
    // reload, as a JSON array of "FILE STATUS" texts (" cache" added where the browser's cache
    // answered alone); empty on failure.
    std::string reload();
    // Runs `script` in every document loaded from now on, before the page's own scripts (to
    // take away what some browsers lack, say).
    bool runBeforePage(const std::string& script) { return command("before " + script); }
    // The page's value of a JavaScript expression, as JSON text; empty on failure.
    std::string evaluate(const std::string& expression);

    // The canvas as the page shows it, read right after the program's next frame (so not once
    // ESC has stopped the frames); empty on failure.
    e2e::RgbImage capture();

    // The viewport as the browser shows it, as a PNG file at `path`.
    bool screenshot(const std::string& path) { return command("screenshot " + path); }

    // The page's console so far, and the lines of type "log" (the program's standard output).
    std::vector<ConsoleMessage> console() const;
    std::vector<std::string> programLines() const;
    // Waits for the program to print exactly `text`.
    bool waitForProgramLine(const std::string& text, e2e::Millis timeout = commandTimeout);
    // Console errors and warnings, uncaught exceptions and failed requests, one a line.
    std::vector<std::string> problems() const;

    // The last error and the driver's output so far, for failure messages.
    std::string report() const;

private:
    // Sends a command and waits for its answer; the answer's text after "ok" goes to `answer`.
    bool command(const std::string& text, std::string* answer = nullptr,
                 e2e::Millis timeout = commandTimeout);
    bool openCommandPipe(e2e::Millis timeout);
    static std::string words(const std::vector<CanvasPoint>& points);
    bool fail(const std::string& message);

    std::string site_;
    e2e::XvfbServer display_;
    e2e::ConsoleProcess driver_;
    std::string fifoDirectory_;
    std::string fifoPath_;
    int commandFd_ = -1;
    int sequence_ = 0;
    int captures_ = 0;
    std::string error_;
};

} // namespace web
