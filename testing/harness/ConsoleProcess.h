// The program under test as a child process, its console read line by line as it arrives.
#pragma once

#include "ProcessTools.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

struct LaunchOptions {
    std::string program;                // the file exec'd
    std::optional<std::string> argv0;   // argv[0] as the program sees it; unset: `program`
    std::vector<std::string> arguments; // after argv[0]
    std::string workingDirectory;       // empty: the program's own directory
    // Applied to a copy of this process's environment: removals first, then settings.
    std::vector<std::string> unsetEnvironment;
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    // Set: the file exec'd instead, with `program` and the arguments after it (wine for a Windows
    // build); `argv0` then goes unused, as such a program has its path for its argv[0].
    std::string launcher;
};

struct ExitResult {
    bool exited = false;                 // ended by returning or exit(); `status` is valid
    int status = -1;                     // exit status
    int signal = 0;                      // the signal that ended it, 0 if none
    bool timedOut = false;               // still running at the deadline and killed
    std::vector<std::string> lines;      // standard output
    std::vector<std::string> errorLines; // standard error
};

using LineMatch = std::function<bool(const std::string&)>;

class ConsoleProcess {
public:
    ConsoleProcess() = default;
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    // Launches the program once per object. The child is killed if the launching thread ends,
    // so a crashed test leaves nothing behind.
    bool start(const LaunchOptions& options);
    const std::string& error() const { return error_; }
    pid_t pid() const { return pid_; }

    // Index of the first standard-output line at or after `from` that matches, once it has
    // arrived; nullopt at the timeout or when the output ended without one.
    std::optional<size_t> waitForLine(const LineMatch& match, Millis timeout, size_t from = 0);
    std::optional<size_t> waitForLine(const std::string& exactText, Millis timeout,
                                      size_t from = 0);
    std::vector<std::string> lines() const;
    std::vector<std::string> errorLines() const;

    // Not ended yet (reaps it when it has).
    bool running();
    // Waits for the end; a program still running at the deadline is killed (SIGKILL).
    ExitResult waitForExit(Millis timeout);
    void kill();

    // Resident set size in kB from /proc/<pid>/status; -1 when the process is gone.
    long residentKb() const;
    // Peak resident set size (VmHWM) in kB; -1 when the process is gone.
    long peakResidentKb() const;

private:
    bool spawn(const LaunchOptions& options, int outFd, int errFd, int execFd);
    void readConsole(int outFd, int errFd);
    void appendOutput(std::string& pending, const char* data, size_t size, bool isError);
    void finishReader(Millis timeout);
    ExitResult result() const;
    long statusKb(const std::string& field) const; // see processStatusKb

    pid_t pid_ = -1;
    bool reaped_ = false;
    int waitStatus_ = 0;
    std::string error_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::vector<std::string> errorLines_;
    bool outputEnded_ = false;
    std::atomic<bool> stopReading_{false};
    std::thread reader_;
};

// The console as numbered lines, for failure messages.
std::string formatConsole(const std::vector<std::string>& lines,
                          const std::vector<std::string>& errorLines);
std::string formatConsole(const ExitResult& result);
std::string describeExit(const ExitResult& result); // e.g. "exit status 1", "killed by signal 9"

} // namespace e2e
