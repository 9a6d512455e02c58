#include "OutputFile.h"

#include "FileCalls.h"
#include "MessageText.h"
#include "UnnamedTemporary.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Links followed before the name counts as a loop, as the kernel's own limit.
constexpr int kMostLinks = 40;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Hidden names tried before giving up: each is random, so a clash is already rare.
constexpr int kHiddenNameAttempts = 100;
// A folder is only searched and named in, never read: O_PATH where the system has it.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The named temporary files that a signal must not leave behind, each as its folder's
// descriptor and its name there. The handler may run at any moment, on any thread, so the
// table is fixed in size and each slot is complete before it is marked in use.
struct TemporarySlot {
    int folder = -1;
    char name[NAME_MAX + 1];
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

bool registerTemporary(int folder, const std::string& name) {
    if (name.size() > NAME_MAX) {
        return false;
    }
    installCleanupHandler();
    for (TemporarySlot& slot : temporarySlots) {
        if (!slot.used.load(std::memory_order_relaxed)) {
            slot.folder = folder;
            std::memcpy(slot.name, name.c_str(), name.size() + 1);
            slot.used.store(true, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void unregisterTemporary(int folder, const std::string& name) {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.used.load(std::memory_order_relaxed) && slot.folder == folder &&
            name == slot.name) {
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

// The text a link holds; false with errno set when it cannot be read.
bool readLink(int folder, const std::string& name, std::string& to) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    std::vector<char> held(static_cast<std::size_t>(info.st_size) + PATH_MAX);
    const ssize_t length = readlinkat(folder, name.c_str(), held.data(), held.size());
    if (length < 0) {
        return false;
    }
    to.assign(held.data(), static_cast<std::size_t>(length));
    return true;
}

// Six letters or digits, different on every call and in every process.
std::string randomSuffix() {
    static std::uint64_t state = 0;
    if (state == 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        state = (std::uint64_t(now.tv_sec) << 32) ^ std::uint64_t(now.tv_nsec) ^
                (std::uint64_t(getpid()) << 16) ^ 0x9E3779B97F4A7C15u;
    }
    // xorshift64*: enough to keep names apart; O_EXCL and EEXIST settle any clash.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    std::uint64_t bits = state * 0x2545F4914F6CDD1Du;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'A');
    for (char& c : suffix) {
        c = letters[bits % 62];
        bits /= 62;
    }
    return suffix;
}

// Makes a new hidden entry with `make(name)`, a call that fails with EEXIST where the name is
// taken; the name made, or empty with errno set.
template <typename Make> std::string hiddenEntry(Make make) {
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        const std::string name = ".icosphere-" + randomSuffix();
        if (make(name.c_str())) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The errors of a hard link that say the file system (or the file) takes no second name.
bool linksRefused(int error) {
    return error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP ||
           error == EXDEV;
}

// Renames `from` to `to` unless `to` exists: then false with errno EEXIST and nothing changed.
// Where there is no call for that, a link fails as well where the name exists (and the old name
// then goes); where the file system has no hard links either, the name is looked at just
// before a plain rename, which leaves a moment in which another process's new file is replaced.
bool renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to) {
    const int exclusive = renameExclusive(fromFolder, from, toFolder, to);
    if (exclusive >= 0) {
        return exclusive == 1;
    }
    if (linkat(fromFolder, from, toFolder, to, 0) == 0) {
        unlinkat(fromFolder, from, 0);
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    struct stat info {};
    if (fstatat(toFolder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return renameat(fromFolder, from, toFolder, to) == 0;
}

// Whether the folder's file system takes two names for one (case-insensitive ones such as vfat,
// and macOS's, which also folds Unicode forms): one is made in a hidden folder of its own and the
// other looked for there. False where that cannot be tried; then a name still free is only ever
// taken without replacing (see place()).
bool namesMeanOneFile(int folder, const std::string& a, const std::string& b) {
    const SignalsHeld held;
    const std::string probe =
        hiddenEntry([&](const char* name) { return mkdirat(folder, name, 0700) == 0; });
    if (probe.empty()) {
        return false;
    }
    bool same = false;
    const int inside =
        openat(folder, probe.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inside >= 0) {
        // Made without being opened: a FUSE file system keeps a file closed a moment ago open
        // for a while, and one removed then stays behind as a hidden file of its own.
        if (mknodat(inside, a.c_str(), S_IFREG | 0600, 0) == 0) {
            struct stat info {};
            same = fstatat(inside, b.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
            unlinkat(inside, a.c_str(), 0);
        }
        close(inside);
    }
    unlinkat(folder, probe.c_str(), AT_REMOVEDIR);
    return same;
}

} // namespace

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

void removeUncommittedFiles() {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.used.load(std::memory_order_acquire)) {
            unlinkat(slot.folder, slot.name, 0);
        }
    }
}

OutputFile::~OutputFile() {
    if (!committed_) {
        discard();
    }
    if (folder_ >= 0) {
        close(folder_);
    }
}

bool OutputFile::open(const std::string& path, Special special, Links links) {
    path_ = path;
    if (path.empty() || path.back() == '/') {
        return failWith(EISDIR);
    }
    if (!openFolder(path, links)) {
        return false;
    }
    struct stat info {};
    if (fstatat(folder_, name_.c_str(), &info, 0) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return failWith(EISDIR);
        }
        if (!S_ISREG(info.st_mode)) {
            return special == Special::writeDirectly ? openDirect() : fail("not a regular file");
        }
        existed_ = true;
        old_ = info;
    }
    return openTemporary();
}

// The folder of the name, held open, and the name in it; for a followed name, the folder and
// name at the end of its links.
bool OutputFile::openFolder(const std::string& path, Links links) {
    const std::string folder = folderPart(path);
    folder_ = ::open(folder.empty() ? "." : folder.c_str(), kFolderFlags);
    if (folder_ < 0 || fstat(folder_, &folderInfo_) != 0) {
        return failWith(errno);
    }
    name_ = baseName(path);
    struct stat info {};
    const bool link =
        fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    if (!link) {
        return true;
    }
    if (links == Links::refuse) {
        return fail("it is a symbolic link, which is not followed for a file beside the mesh; "
                    "remove it or give -o another name");
    }
    return followLinks();
}

// Each link is read in the folder held and its target's folder opened relative to it, so
// that no name is looked up twice.
bool OutputFile::followLinks() {
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat info {};
        if (fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode)) {
            return fstat(folder_, &folderInfo_) == 0 || failWith(errno);
        }
        std::string to;
        if (!readLink(folder_, name_, to)) {
            return failWith(errno);
        }
        if (to.empty() || to.back() == '/') {
            return failWith(EISDIR);
        }
        const std::string folder = folderPart(to);
        const int next = openat(folder_, folder.empty() ? "." : folder.c_str(), kFolderFlags);
        if (next < 0) {
            return failWith(errno);
        }
        close(folder_);
        folder_ = next;
        name_ = baseName(to);
    }
    return failWith(ELOOP);
}

// Devices, FIFOs and sockets take the data themselves: opened without O_CREAT or O_TRUNC, so
// that nothing is ever created or cut short under their name. (A socket cannot be opened.)
bool OutputFile::openDirect() {
    const int descriptor =
        openat(folder_, name_.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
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

bool OutputFile::openTemporary() {
    if (!(temporaryKind_ == Temporary::unnamedWhereOffered && openUnnamed()) && !openNamed()) {
        return false;
    }
    const int descriptor = fileno(stream_);
    if (existed_) {
        keepWhatTheOldFileHad(descriptor);
    } else if (descriptor_ < 0) {
        // A named temporary is made for the owner only; a new file gets the usual 0666 less the
        // umask (as the unnamed one has from open already).
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(descriptor, 0666 & ~mask);
    }
    return true;
}

// An unnamed file in the folder, named when complete. False, with nothing to undo, where the
// system or the file system offers no unnamed files: the named path then runs.
bool OutputFile::openUnnamed() {
    const int descriptor = openUnnamedTemporary(folder_);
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

bool OutputFile::openNamed() {
    int descriptor = -1;
    {
        // Made and registered in one step, so that no signal comes between the two.
        const SignalsHeld held;
        hidden_ = hiddenEntry([&](const char* name) {
            descriptor =
                openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            return descriptor >= 0;
        });
        if (hidden_.empty()) {
            return failWith(errno);
        }
        if (!registerTemporary(folder_, hidden_)) {
            close(descriptor);
            unlinkat(folder_, hidden_.c_str(), 0);
            hidden_.clear();
            return failWith(ENAMETOOLONG);
        }
    }
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        close(descriptor);
        discard();
        return failWith(error);
    }
    return true;
}

// The replacement keeps the old file's owner and group where this process may give them (root
// may; others keep at least a group they belong to), its extended attributes, then its mode:
// set last, since a change of owner clears setuid and setgid.
void OutputFile::keepWhatTheOldFileHad(int descriptor) {
    bool ownerKept = fchown(descriptor, old_.st_uid, old_.st_gid) == 0;
    const bool groupKept =
        ownerKept || fchown(descriptor, static_cast<uid_t>(-1), old_.st_gid) == 0;
    ownerKept = ownerKept || old_.st_uid == geteuid();
    const int old = openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old >= 0) {
        copyExtendedAttributes(old, descriptor);
        close(old);
    }
    mode_t mode = old_.st_mode & 07777;
    // A file root writes for another user never becomes a program that runs as that user.
    if (!ownerKept || (geteuid() == 0 && old_.st_uid != 0)) {
        mode &= ~mode_t{S_ISUID};
    }
    if (!groupKept) {
        mode &= ~mode_t{S_ISGID};
    }
    fchmod(descriptor, mode);
}

// Inode numbers tell existing files apart on most file systems, but not all: FUSE ones may number
// each name looked up afresh. Two names in one folder are also tried for what the file system
// makes of them.
bool OutputFile::sameFileAs(const OutputFile& other) const {
    if (existed_ && other.existed_ && sameInode(old_, other.old_)) {
        return true;
    }
    return sameInode(folderInfo_, other.folderInfo_) &&
           (name_ == other.name_ || namesMeanOneFile(folder_, name_, other.name_));
}

bool OutputFile::commit() {
    std::string error;
    return commitTogether({this}, error);
}

// Complete on disk and under a hidden name, the stream closed; with `keepOld`, the file it
// replaces has a second hidden name to be restored from.
bool OutputFile::prepare(bool keepOld) {
    if (stream_ == nullptr) {
        return fail("not open");
    }
    errno = 0;
    // On disk before it takes a name, so that a crash after the rename cannot leave an empty
    // file there (2-3 ms for a 345 MB .glb whose writeback the sink started behind its writes,
    // 110-145 ms when this sync wrote it all).
    const bool written = std::ferror(stream_) == 0 && std::fflush(stream_) == 0 &&
                         (direct_ || fdatasync(fileno(stream_)) == 0);
    if (!written) {
        const int error = errno != 0 ? errno : EIO;
        discard();
        return failWith(error);
    }
    if (descriptor_ >= 0) {
        hidden_ = hiddenEntry(
            [&](const char* name) { return linkUnnamedTemporary(descriptor_, folder_, name); });
        if (hidden_.empty() || !registerTemporary(folder_, hidden_)) {
            const int error = errno;
            discard();
            return failWith(error);
        }
    }
    const bool closed = std::fclose(stream_) == 0;
    const int closeError = errno;
    stream_ = nullptr;
    descriptor_ = -1;
    if (!closed) {
        discard();
        return failWith(closeError);
    }
    if (keepOld && existed_) {
        backup_ = hiddenEntry([&](const char* name) {
            return linkat(folder_, name_.c_str(), folder_, name, 0) == 0;
        });
        if (backup_.empty() && errno == ENOENT) {
            existed_ = false; // gone since it was opened: nothing to keep
        } else if (backup_.empty() && linksRefused(errno)) {
            moveOld_ = true; // no hard links here (vfat): renamed aside when placed
        } else if (backup_.empty()) {
            const int error = errno;
            discard();
            return failWith(error);
        }
    }
    return true;
}

// The new file under its name. Where a file was there, it is replaced in one rename; a new name
// is taken only if it is still free, so that a file that appeared meanwhile, or another name of
// the same file on a case-insensitive file system, is never replaced.
bool OutputFile::place() {
    if (direct_) {
        placed_ = true;
        return true;
    }
    if (moveOld_) {
        backup_ = hiddenEntry([&](const char* name) {
            return renameWithoutReplacing(folder_, name_.c_str(), folder_, name);
        });
        if (backup_.empty()) {
            return failWith(errno);
        }
    }
    const bool replacing = existed_ && !moveOld_;
    const bool renamed =
        replacing ? renameat(folder_, hidden_.c_str(), folder_, name_.c_str()) == 0
                  : renameWithoutReplacing(folder_, hidden_.c_str(), folder_, name_.c_str());
    if (!renamed) {
        const int error = errno;
        if (moveOld_) {
            renameat(folder_, backup_.c_str(), folder_, name_.c_str());
            backup_.clear();
        }
        return error == EEXIST ? fail("a file of that name appeared while it was written; "
                                      "try again")
                               : failWith(error);
    }
    unregisterTemporary(folder_, hidden_);
    hidden_.clear();
    placed_ = true;
    return true;
}

// After place(): the old file back under its name, or the new name gone where there was none.
void OutputFile::restore() {
    if (!placed_ || direct_) {
        return;
    }
    if (!backup_.empty()) {
        renameat(folder_, backup_.c_str(), folder_, name_.c_str());
        backup_.clear();
    } else if (!existed_) {
        unlinkat(folder_, name_.c_str(), 0);
    }
    placed_ = false;
}

// The set is in place: the old files' hidden names go.
void OutputFile::finish() {
    if (!backup_.empty()) {
        unlinkat(folder_, backup_.c_str(), 0);
        backup_.clear();
    }
    committed_ = true;
}

void OutputFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
        descriptor_ = -1;
    }
    if (!hidden_.empty()) {
        unlinkat(folder_, hidden_.c_str(), 0);
        unregisterTemporary(folder_, hidden_);
        hidden_.clear();
    }
    if (!backup_.empty()) {
        // A second link goes; an old file renamed aside goes back.
        if (moveOld_) {
            renameat(folder_, backup_.c_str(), folder_, name_.c_str());
        } else {
            unlinkat(folder_, backup_.c_str(), 0);
        }
        backup_.clear();
    }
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
    // First every file complete under a hidden name, and every old file but the last one's
    // given a second, hidden name: nothing has been replaced yet.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->prepare(i + 1 < files.size())) {
            error = files[i]->error();
            for (OutputFile* file : files) {
                file->discard();
            }
            return false;
        }
    }
    // Then the renames; the last one decides, and a failure before it undoes the ones made.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->place()) {
            error = files[i]->error();
            for (std::size_t j = i; j-- > 0;) {
                files[j]->restore();
            }
            for (OutputFile* file : files) {
                file->discard();
            }
            return false;
        }
    }
    for (OutputFile* file : files) {
        file->finish();
    }
    return true;
}
