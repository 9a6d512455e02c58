// A private virtual X server for one test: its own display, no window manager, so tests are
// hermetic and run in parallel whatever display the user has.
#pragma once

#include "ProcessTools.h"

#include <sys/types.h>

#include <string>

namespace e2e {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb with a 1280x1024x24 screen and waits until it accepts clients.
    bool start(Millis timeout);
    void stop();

    bool running() const { return pid_ > 0; }
    const std::string& displayName() const { return displayName_; } // e.g. ":3"
    const std::string& error() const { return error_; }
    // What the server wrote on its standard error, for failure messages.
    std::string serverLog() const;

private:
    bool spawn(int readyFd);
    bool readDisplayNumber(int readyFd, Millis timeout);

    pid_t pid_ = -1;
    int logFd_ = -1;
    std::string displayName_;
    std::string error_;
};

} // namespace e2e
