/*
 * Runs one child program and collects its console output line by line. start makes the pipes,
 * spawn forks and executes, and a reader thread splits what arrives into lines_ and errorLines_
 * under mutex_, waking waitForLine through changed_. Once running, waitForExit or kill has reaped
 * the child, reaped_ keeps its pid, which the system may reuse, from being signalled or waited for
 * again. waitForExit and the destructor deal with the child first and the reader second, because a
 * pipe ends only when its last writer is gone.
 */
#include "ConsoleProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

std::string variableName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// Starts from this process's own environment. Removing a name before adding it leaves a single
// entry for it, and as additions come last, a name both unset and set ends up set.
std::vector<std::string> childEnvironment(const LaunchOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        entries.emplace_back(*entry);
    }
    auto remove = [&entries](const std::string& name) {
        std::vector<std::string> kept;
        for (std::string& entry : entries) {
            if (variableName(entry) != name) {
                kept.push_back(std::move(entry));
            }
        }
        entries = std::move(kept);
    };
    for (const std::string& name : options.unsetEnvironment) {
        remove(name);
    }
    for (const auto& [name, value] : options.setEnvironment) {
        remove(name);
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// "/opt/app/run" gives "/opt/app", "/run" gives "/" and a bare "run" gives ".".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

// The reader has to be joined here: destroying a std::thread that is still joinable terminates the
// program.
ConsoleProcess::~ConsoleProcess() {
    kill();
    finishReader(Millis(2000));
}

bool ConsoleProcess::start(const LaunchOptions& options) {
    if (pid_ > 0) {
        error_ = "each ConsoleProcess launches one program";
        return false;
    }
    int out[2], err[2], exec[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(exec, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const bool spawned = spawn(options, out[1], err[1], exec[1]);
    // This process's copies of the write ends must go: while one is open, the read below and the
    // reader thread cannot see the end of that pipe.
    close(out[1]);
    close(err[1]);
    close(exec[1]);
    // The exec pipe closes on a successful exec; a failed one sends errno first.
    int execErrno = 0;
    ssize_t got = 0;
    while (spawned && (got = read(exec[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
    }
    const bool execFailed = spawned && got > 0;
    close(exec[0]);
    if (!spawned || execFailed) {
        if (execFailed) {
            // The errno may also come from chdir, so a missing working directory is reported under
            // this file's name too.
            const std::string& file = options.launcher.empty() ? options.program : options.launcher;
            error_ = "cannot run " + file + ": " + std::strerror(execErrno);
            // Collects the child that failed to exec; with pid_ back at -1 the object can be
            // started again.
            waitForChild(pid_, Millis(5000), &waitStatus_);
            pid_ = -1;
        }
        close(out[0]);
        close(err[0]);
        return false;
    }
    reader_ = std::thread([this, outFd = out[0], errFd = err[0]] { readConsole(outFd, errFd); });
    return true;
}

bool ConsoleProcess::spawn(const LaunchOptions& options, int outFd, int errFd, int execFd) {
    // Everything the child needs is prepared here: after fork it only makes system calls.
    std::vector<std::string> args;
    // A launcher receives the program as its first argument, and argv0 is then not used.
    if (!options.launcher.empty()) {
        args.push_back(options.launcher);
        args.push_back(options.program);
    } else {
        args.push_back(options.argv0 ? *options.argv0 : options.program);
    }
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    const std::string& file = options.launcher.empty() ? options.program : options.launcher;
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> argv = cStringArray(args);
    std::vector<char*> envp = cStringArray(env);
    const std::string dir =
        options.workingDirectory.empty() ? directoryOf(options.program) : options.workingDirectory;
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);

    // fork copies only the calling thread, so a lock held by another one, such as the allocator's,
    // would stay locked in the child. Building strings after this point could hang.
    const pid_t pid = fork();
    if (pid == 0) {
        // Only the console and the exec report (closed by a successful exec) go along.
        setUpChild({SIGKILL, devNull, outFd, errFd, execFd, true});
        const int reportFd = childThirdFd;
        int failure = 0;
        // The directory changes before the exec, so a relative program path is resolved from dir,
        // not from the caller's directory.
        if (chdir(dir.c_str()) != 0) {
            failure = errno;
        } else {
            execve(file.c_str(), argv.data(), envp.data());
            failure = errno;
        }
        ssize_t ignored = write(reportFd, &failure, sizeof failure);
        (void)ignored;
        // _exit, not exit: the child must not run the parent's exit handlers or flush its copied
        // stdio buffers.
        _exit(127);
    }
    if (!forkedParent(pid, devNull, error_)) {
        return false;
    }
    pid_ = pid;
    reaped_ = false;
    return true;
}

void ConsoleProcess::readConsole(int outFd, int errFd) {
    std::string pendingOut, pendingErr;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int open = 2;
    while (open > 0 && !stopReading_) {
        // The 50 ms limit lets the loop notice stopReading_ even while a stream stays open and
        // silent.
        if (poll(fds, 2, 50) <= 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                appendOutput(i == 0 ? pendingOut : pendingErr, buffer, static_cast<size_t>(got),
                             i == 1);
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores a negative descriptor, so the other stream is read on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& entry : fds) {
        if (entry.fd >= 0) {
            close(entry.fd);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A last line without its newline still counts.
    if (!pendingOut.empty()) {
        lines_.push_back(pendingOut);
    }
    if (!pendingErr.empty()) {
        errorLines_.push_back(pendingErr);
    }
    // Set under the same lock as the last lines, so a waiter that sees the end sees them too.
    outputEnded_ = true;
    changed_.notify_all();
}

void ConsoleProcess::appendOutput(std::string& pending, const char* data, size_t size,
                                  bool isError) {
    // Only the reader thread uses pending, so this needs no lock. With "ab" pending, the data
    // "c\nde\nf" yields the lines "abc" and "de" and leaves "f" for the next call.
    pending.append(data, size);
    std::lock_guard<std::mutex> lock(mutex_);
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        (isError ? errorLines_ : lines_).push_back(pending.substr(start, end - start));
    }
    pending.erase(0, start);
    changed_.notify_all();
}

// Returns the index of the first matching line at or after from; pass that index plus one to look
// for a later line. next survives each wake-up, so no line is tested twice, and the fixed deadline
// is not extended by new output. match runs with mutex_ held and must not call lines() or
// errorLines() on this object.
std::optional<size_t> ConsoleProcess::waitForLine(const LineMatch& match, Millis timeout,
                                                  size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    for (size_t next = from;;) {
        for (; next < lines_.size(); ++next) {
            if (match(lines_[next])) {
                return next;
            }
        }
        if (outputEnded_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: lines may have come with the final notification.
            for (; next < lines_.size(); ++next) {
                if (match(lines_[next])) {
                    return next;
                }
            }
            return std::nullopt;
        }
    }
}

std::optional<size_t> ConsoleProcess::waitForLine(const std::string& exactText, Millis timeout,
                                                  size_t from) {
    return waitForLine([&exactText](const std::string& line) { return line == exactText; }, timeout,
                       from);
}

std::vector<std::string> ConsoleProcess::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> ConsoleProcess::errorLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errorLines_;
}

bool ConsoleProcess::running() {
    if (pid_ <= 0 || reaped_) {
        return false;
    }
    // WNOHANG returns 0 while the child still runs. The call that finds it ended also consumes its
    // status, which waitStatus_ keeps for result().
    if (waitpid(pid_, &waitStatus_, WNOHANG) == pid_) {
        reaped_ = true;
    }
    return !reaped_;
}

ExitResult ConsoleProcess::waitForExit(Millis timeout) {
    bool timedOut = false;
    if (pid_ > 0 && !reaped_) {
        reaped_ = waitForChild(pid_, timeout, &waitStatus_);
        timedOut = !reaped_;
        // Ends a child that outlived the timeout; does nothing when it was already reaped.
        kill();
    }
    // The pipes close with the process; give the reader a moment to take the last bytes.
    finishReader(Millis(2000));
    ExitResult exit = result();
    exit.timedOut = timedOut;
    return exit;
}

void ConsoleProcess::kill() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        while (waitpid(pid_, &waitStatus_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
}

void ConsoleProcess::finishReader(Millis timeout) {
    if (!reader_.joinable()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits for the natural end before asking the reader to stop, or unread output would be
        // dropped. The wait is bounded because a descendant of the child may hold the pipes open.
        changed_.wait_for(lock, timeout, [this] { return outputEnded_; });
    }
    stopReading_ = true;
    // Joined outside the lock, which the reader itself needs in order to finish.
    reader_.join();
}

ExitResult ConsoleProcess::result() const {
    ExitResult exit;
    if (reaped_ && WIFEXITED(waitStatus_)) {
        exit.exited = true;
        exit.status = WEXITSTATUS(waitStatus_);
    } else if (reaped_ && WIFSIGNALED(waitStatus_)) {
        exit.signal = WTERMSIG(waitStatus_);
    }
    exit.lines = lines();
    exit.errorLines = errorLines();
    return exit;
}

long ConsoleProcess::statusKb(const std::string& field) const {
    // Gives -1 before a start and after the child was reaped, when the pid may belong to another
    // process.
    return pid_ <= 0 || reaped_ ? -1 : processStatusKb(pid_, field);
}

long ConsoleProcess::residentKb() const {
    return statusKb("VmRSS");
}

long ConsoleProcess::peakResidentKb() const {
    return statusKb("VmHWM");
}

std::string formatConsole(const std::vector<std::string>& lines,
                          const std::vector<std::string>& errorLines) {
    std::ostringstream text;
    auto section = [&text](const char* name, const std::vector<std::string>& entries) {
        text << name << " (" << entries.size() << " lines):\n";
        for (size_t i = 0; i < entries.size(); ++i) {
            // Numbers start at 1, so the line waitForLine reports as index 0 is shown as 1.
            text << "  " << (i + 1) << "| " << entries[i] << "\n";
        }
    };
    section("stdout", lines);
    section("stderr", errorLines);
    return text.str();
}

std::string formatConsole(const ExitResult& result) {
    return describeExit(result) + "\n" + formatConsole(result.lines, result.errorLines);
}

std::string describeExit(const ExitResult& result) {
    // Tested first: a child killed at the deadline also carries SIGKILL as its signal and would
    // otherwise read as "killed by signal 9".
    if (result.timedOut) {
        return "still running at the deadline, killed";
    }
    if (result.exited) {
        return "exit status " + std::to_string(result.status);
    }
    if (result.signal != 0) {
        return "killed by signal " + std::to_string(result.signal) + " (" +
               strsignal(result.signal) + ")";
    }
    return "not started";
}

} // namespace e2e
