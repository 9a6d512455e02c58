#include "OutputFile.h"

#include "MessageText.h"
#include "UnnamedTemporary.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Links followed before the name counts as a loop, as the kernel's own limit.
constexpr int kMostLinks = 40;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The named temporary files that a signal must not leave behind. The handler may run at any
// moment, on any thread, so the table is fixed in size and each slot's path is complete before
// the slot is marked in use.
struct TemporarySlot {
    char path[PATH_MAX];
    std::atomic<bool> used{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the slots");
// An export has at most three files open at once (a mesh and two beside it).
TemporarySlot temporarySlots[8];

// Only async-signal-safe calls: unlink, then the signal's usual end (the handler was installed
// with SA_RESETHAND, so raise() ends the process once the handler returns).
extern "C" void removeTemporaries(int signal) {
    removeUncommittedFiles();
    raise(signal);
}

// Installed before each named temporary exists, over the default action only: a signal that
// the exporter was started with ignored (nohup, a background job) stays ignored.
void installCleanupHandler() {
    struct sigaction action {};
    action.sa_handler = removeTemporaries;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kCleanupSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (int signal : kCleanupSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            sigaction(signal, &action, nullptr);
        }
    }
}

bool registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return false;
    }
    installCleanupHandler();
    for (TemporarySlot& slot : temporarySlots) {
        if (!slot.used.load(std::memory_order_relaxed)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.used.store(true, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void unregisterTemporary(const std::string& path) {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.used.load(std::memory_order_relaxed) && path == slot.path) {
            slot.used.store(false, std::memory_order_release);
        }
    }
}

// Holds SIGINT, SIGTERM and SIGHUP back while files are put in place, so that an interrupt
// comes before or after, never between the renames of one export.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kCleanupSignals) {
            sigaddset(&held, signal);
        }
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// The folder to open or search for a path's folder part.
std::string folderToOpen(const std::string& path) {
    const std::string folder = folderPart(path);
    return folder.empty() ? "." : folder;
}

// The absolute path, with its slash, of a folder part ("" or ending in '/') that exists; the
// folder part as given when it cannot be resolved.
std::string resolvedFolder(const std::string& folder) {
    char* real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (real == nullptr) {
        return folder;
    }
    std::string resolved = real;
    std::free(real);
    return resolved.back() == '/' ? resolved : resolved + "/";
}

// Where a name that does not lead to an existing file leads: a dangling link to the name it
// holds, followed to the end; otherwise the name itself. Sets `error` on a loop.
std::string danglingEnd(const std::string& path, int& error) {
    std::string name = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return name;
        }
        std::vector<char> held(static_cast<std::size_t>(info.st_size) + PATH_MAX);
        const ssize_t length = readlink(name.c_str(), held.data(), held.size());
        if (length < 0) {
            return name;
        }
        const std::string to(held.data(), static_cast<std::size_t>(length));
        name = !to.empty() && to.front() == '/' ? to : folderPart(name) + to;
    }
    error = ELOOP;
    return name;
}

// A fresh hidden name beside `target` for a file about to be linked in.
std::string hiddenName(const std::string& target, int attempt) {
    return folderPart(target) + "." + baseName(target) + "." + std::to_string(getpid()) + "-" +
           std::to_string(attempt);
}

} // namespace

void removeUncommittedFiles() {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.used.load(std::memory_order_acquire)) {
            unlink(slot.path);
        }
    }
}

std::string folderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
    return path.substr(folderPart(path).size());
}

std::string stemOf(const std::string& path) {
    const std::string name = baseName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write " + printable(path) + ": " + reason;
}

OutputTarget outputTarget(const std::string& path) {
    OutputTarget target;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        target.exists = true;
        target.regular = S_ISREG(info.st_mode);
        target.mode = info.st_mode;
        target.owner = info.st_uid;
        target.group = info.st_gid;
        // A special file is opened by the name given; a regular one is replaced where it lies.
        char* real = target.regular ? realpath(path.c_str(), nullptr) : nullptr;
        target.path = real != nullptr ? std::string(real) : path;
        std::free(real);
        return target;
    }
    const std::string end = danglingEnd(path, target.error);
    target.path = resolvedFolder(folderPart(end)) + baseName(end);
    return target;
}

OutputFile::~OutputFile() {
    if (!committed_) {
        discard();
    }
}

bool OutputFile::open(const std::string& path, Special special) {
    path_ = path;
    const OutputTarget target = outputTarget(path);
    if (path.empty() || path.back() == '/' || (target.exists && S_ISDIR(target.mode))) {
        return failWith(EISDIR);
    }
    if (target.error != 0) {
        return failWith(target.error);
    }
    if (target.exists && !target.regular) {
        return special == Special::writeDirectly ? openDirect() : fail("not a regular file");
    }
    return openTemporary(target);
}

// Devices, FIFOs and sockets take the data themselves: opened without O_CREAT or O_TRUNC, so
// that nothing is ever created or cut short under their name. (A socket cannot be opened.)
bool OutputFile::openDirect() {
    const int descriptor = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return failWith(errno);
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || S_ISREG(info.st_mode)) {
        // Replaced by a regular file since it was looked at: writing over that one in place
        // would leave its old end behind.
        close(descriptor);
        return fail("it changed while being opened; try again");
    }
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        close(descriptor);
        return failWith(error);
    }
    direct_ = true;
    return true;
}

bool OutputFile::openTemporary(const OutputTarget& target) {
    target_ = target.path;
    const std::string folder = folderToOpen(target_);
    if (!(temporaryKind_ == Temporary::unnamedWhereOffered && openUnnamed(folder)) &&
        !openNamed(folder)) {
        return false;
    }
    const int descriptor = fileno(stream_);
    if (target.exists) {
        // The replacement keeps the file's owner and group where this process may give them
        // (root may; others keep at least a group they belong to), then its permission bits.
        if (fchown(descriptor, target.owner, target.group) != 0 &&
            fchown(descriptor, static_cast<uid_t>(-1), target.group) != 0) {
            // Neither may be given: the file is this process's own, as a new one would be.
        }
        fchmod(descriptor, target.mode & 0777);
    } else if (descriptor_ < 0) {
        // mkstemp makes files for the owner only; a new file gets the usual 0666 less the umask
        // (as the unnamed one has from open already).
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(descriptor, 0666 & ~mask);
    }
    return true;
}

// An unnamed file in the folder, linked in when complete. False, with nothing to undo, where the
// system or the file system offers no unnamed files: the named path then runs.
bool OutputFile::openUnnamed(const std::string& folder) {
    const int descriptor = openUnnamedTemporary(folder);
    if (descriptor < 0) {
        return false;
    }
    std::FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    stream_ = stream;
    return true;
}

bool OutputFile::openNamed(const std::string& folder) {
    std::string pattern = (folder == "." ? "" : folder) + "." + baseName(target_) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = -1;
    {
        // Made and registered in one step, so that no signal comes between the two.
        const SignalsHeld held;
        descriptor = mkstemp(name.data());
        if (descriptor < 0) {
            return failWith(errno);
        }
        if (!registerTemporary(name.data())) {
            close(descriptor);
            unlink(name.data());
            return failWith(ENAMETOOLONG);
        }
    }
    temporary_ = name.data();
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        close(descriptor);
        discard();
        return failWith(error);
    }
    return true;
}

bool OutputFile::commit() {
    if (stream_ == nullptr) {
        return fail("not open");
    }
    const SignalsHeld held;
    errno = 0;
    const bool written = std::ferror(stream_) == 0 && std::fflush(stream_) == 0;
    const int writeError = errno != 0 ? errno : EIO;
    if (!written) {
        discard();
        return failWith(writeError);
    }
    // The unnamed file is linked in while still open (it exists only through its descriptor).
    const bool unnamed = descriptor_ >= 0;
    if (unnamed && !linkUnnamed()) {
        const int error = errno;
        discard();
        return failWith(error);
    }
    const bool closed = std::fclose(stream_) == 0;
    const int closeError = errno;
    stream_ = nullptr;
    descriptor_ = -1;
    if (!closed) {
        if (unnamed) {
            unlink(target_.c_str());
        }
        discard();
        return failWith(closeError);
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            discard();
            return failWith(error);
        }
        unregisterTemporary(temporary_);
        temporary_.clear();
    }
    committed_ = true;
    return true;
}

// Links the unnamed file in under the target's name; a file already there is replaced by a
// rename from a hidden name, since linkat never replaces. Only SIGKILL, in the moment between
// the two calls, could leave that hidden name behind.
bool OutputFile::linkUnnamed() {
    if (linkUnnamedTemporary(descriptor_, target_)) {
        return true;
    }
    for (int attempt = 0; errno == EEXIST && attempt < 100; ++attempt) {
        const std::string hidden = hiddenName(target_, attempt);
        if (!linkUnnamedTemporary(descriptor_, hidden)) {
            continue;
        }
        if (std::rename(hidden.c_str(), target_.c_str()) == 0) {
            return true;
        }
        const int error = errno;
        unlink(hidden.c_str());
        errno = error;
        return false;
    }
    return false;
}

void OutputFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        unregisterTemporary(temporary_);
        temporary_.clear();
    }
}

void OutputFile::withdraw() {
    if (committed_ && !direct_) {
        unlink(target_.c_str());
    }
    committed_ = false;
}

bool OutputFile::fail(const std::string& reason) {
    error_ = cannotWrite(path_, reason);
    return false;
}

bool OutputFile::failWith(int error) {
    return fail(std::strerror(error));
}

bool commitTogether(const std::vector<OutputFile*>& files, std::string& error) {
    const SignalsHeld held;
    for (OutputFile* file : files) {
        if (!file->commit()) {
            error = file->error();
            for (OutputFile* other : files) {
                other->withdraw();
            }
            return false;
        }
    }
    return true;
}
