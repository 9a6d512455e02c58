/*
 * Runs Xvfb as a child process and learns which display it took. start makes a pipe, spawn forks
 * the server with the write end at descriptor 3, and readDisplayNumber waits for the number to
 * arrive; a failure in either goes through stop, so a started child is ended. The server's output
 * goes to an in-memory file that is kept across restarts and that serverLog reads back.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace e2e {

XvfbServer::~XvfbServer() {
    stop();
    if (logFd_ >= 0) {
        close(logFd_);
    }
}

bool XvfbServer::start(Millis timeout) {
    if (running()) {
        return true;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const bool spawned = spawn(ready[1]);
    // The parent must drop its write end, or the pipe would never report end of file when the
    // server dies early.
    close(ready[1]);
    const bool ok = spawned && readDisplayNumber(ready[0], timeout);
    close(ready[0]);
    if (!ok) {
        stop();
    }
    return ok;
}

bool XvfbServer::spawn(int readyFd) {
    const std::string path = findExecutable("Xvfb");
    if (path.empty()) {
        error_ = "Xvfb not found on PATH";
        return false;
    }
    if (logFd_ < 0) {
        logFd_ = memfd_create("xvfb-log", MFD_CLOEXEC);
    }
    // -displayfd: the server picks a free display number and writes it once it listens.
    // -noreset: keyboard settings stay even when every client has gone.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(childThirdFd),
                                     "-screen",   "0",          "1280x1024x24",
                                     "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv = cStringArray(args);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        const int log = logFd_ >= 0 ? logFd_ : devNull;
        setUpChild({SIGTERM, devNull, log, log, readyFd, false});
        execv(path.c_str(), argv.data());
        // A failed exec ends the child, which closes the pipe, so the parent reports it as a
        // server that ended before it was ready.
        _exit(127);
    }
    if (!forkedParent(pid, devNull, error_)) {
        return false;
    }
    pid_ = pid;
    return true;
}

bool XvfbServer::readDisplayNumber(int readyFd, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    // A read may bring only part of the line, so the newline is what proves the number whole: "1"
    // and then "2\n" become ":12".
    while (text.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error_ = "Xvfb did not report its display in time\n" + serverLog();
            return false;
        }
        pollfd entry{readyFd, POLLIN, 0};
        const int polled = poll(&entry, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        char buffer[64];
        const ssize_t got = polled > 0 ? read(readyFd, buffer, sizeof buffer) : 0;
        if (polled > 0 && got <= 0) {
            error_ = "Xvfb ended before it was ready\n" + serverLog();
            return false;
        }
        text.append(buffer, static_cast<size_t>(got > 0 ? got : 0));
    }
    displayName_ = ":" + text.substr(0, text.find('\n'));
    return true;
}

void XvfbServer::stop() {
    if (pid_ > 0) {
        stopChild(pid_, Millis(5000));
        // The pid is forgotten once reaped, so a second stop cannot signal a process that got the
        // same number.
        pid_ = -1;
    }
}

std::string XvfbServer::serverLog() const {
    std::string log;
    if (logFd_ < 0) {
        return log;
    }
    char buffer[4096];
    off_t offset = 0;
    ssize_t got = 0;
    // pread leaves the file offset alone; the server writes through the same open file, so moving
    // it would misplace its next output.
    while ((got = pread(logFd_, buffer, sizeof buffer, offset)) > 0) {
        log.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
    return log;
}

} // namespace e2e
