/*
 * Process helpers around fork and exec: finding a program, preparing the child's descriptors and
 * argument arrays, and waiting for or stopping a child. A caller builds its arrays before fork,
 * runs setUpChild in the child and forkedParent in the parent. The waits poll with waitpid, so
 * they work only on direct children, and a status can be collected once.
 */
#include "ProcessTools.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

bool isExecutableFile(const std::string& path) {
    // Directories usually carry the execute bit too, hence the test for a regular file.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string findExecutable(const std::string& name) {
    // As in a shell, a name with a slash is taken as a path and PATH is not searched.
    if (name.find('/') != std::string::npos) {
        return isExecutableFile(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry, as in "/bin::/usr/bin", stands for the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

// The child is checked before the deadline, so a timeout of 0 still polls once. On false at the
// deadline the child is left running and unreaped.
bool waitForChild(pid_t pid, Millis timeout, int* status) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            return false; // not our child (already reaped)
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(Millis(2));
    }
}

// Asks with SIGTERM, then forces with SIGKILL after `grace`. The result is a raw wait status, to
// be read with WIFEXITED and its kin.
int stopChild(pid_t pid, Millis grace) {
    int status = 0;
    kill(pid, SIGTERM);
    if (waitForChild(pid, grace, &status)) {
        return status;
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The pointers borrow the strings' own buffers: changing, moving or destroying `strings`
// invalidates them. The closing null is what execve needs to find the end.
std::vector<char*> cStringArray(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

void closeDescriptorsFrom(int first) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, first, UINT_MAX, 0) == 0) {
        return;
    }
#endif
    // Reached when close_range is not available; closes one by one up to the descriptor limit, or
    // to 1024 if that is unknown.
    const long limit = sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (limit > 0 ? limit : 1024); ++fd) {
        close(static_cast<int>(fd));
    }
}

// Runs between fork and exec, so it makes system calls only. dup2 copies lack the close-on-exec
// flag, so the standard streams survive exec even though their sources may not.
void setUpChild(const ChildDescriptors& fds) {
    prctl(PR_SET_PDEATHSIG, fds.deathSignal);
    dup2(fds.in, 0);
    dup2(fds.out, 1);
    dup2(fds.err, 2);
    // dup3 fails when both numbers are equal, so a descriptor already in place only has its flag
    // changed.
    if (fds.third == childThirdFd) {
        fcntl(childThirdFd, F_SETFD, fds.thirdCloseOnExec ? FD_CLOEXEC : 0);
    } else {
        dup3(fds.third, childThirdFd, fds.thirdCloseOnExec ? O_CLOEXEC : 0);
    }
    // Must come last, since it closes the source descriptors just copied.
    closeDescriptorsFrom(childThirdFd + 1);
}

bool forkedParent(pid_t pid, int devNull, std::string& error) {
    if (devNull >= 0) {
        close(devNull);
    }
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    return true;
}

long processStatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = field + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            // For "VmRSS:   1234 kB" strtol skips the blanks and stops at the unit, giving 1234.
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

} // namespace e2e
