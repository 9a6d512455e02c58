/*
 * Prepares, records and clears folders for tests through POSIX calls. Listing is the base of both
 * snapshots and removal: a snapshot covers one level and takes file bytes from readFile, while
 * removal goes down into subfolders. Both look at entries with lstat, so a symbolic link is
 * handled as itself and not as its target.
 */
#include "TestFiles.h"

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool writeText(const std::string& path, const std::string& text, mode_t mode) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (descriptor < 0) {
        return false;
    }
    // A short write counts as failure; the rest is not retried.
    const bool written =
        write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fchmod: the umask may have narrowed the mode open gave a new file.
    const bool moded = fchmod(descriptor, mode) == 0;
    // close stands first so that it runs even when the write or fchmod failed.
    return close(descriptor) == 0 && written && moded;
}

std::string makeUniqueFolder(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? std::string(path.data()) : std::string();
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(dir);
    }
    return names;
}

FolderSnapshot snapshotOf(const std::string& folder) {
    FolderSnapshot snapshot;
    for (const std::string& name : entriesOf(folder)) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        lstat(path.c_str(), &info);
        FolderEntry& entry = snapshot[name];
        entry.inode = info.st_ino;
        if (S_ISREG(info.st_mode)) {
            entry.content = readFile(path);
        } else if (S_ISLNK(info.st_mode)) {
            char to[4096];
            // readlink adds no terminator, so the length bounds the copy; -1 on failure becomes an
            // empty content.
            const ssize_t length = readlink(path.c_str(), to, sizeof to);
            entry.content.assign(to, to + (length > 0 ? length : 0));
        }
    }
    return snapshot;
}

std::string describe(const FolderSnapshot& snapshot) {
    std::string text;
    for (const auto& [name, entry] : snapshot) {
        text += name + ": inode " + std::to_string(entry.inode) + ", " +
                std::to_string(entry.content.size()) + " bytes\n";
    }
    return text;
}

int setImmutable(const std::string& path, bool immutable) {
#ifdef __linux__
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    int error = descriptor < 0 || ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0 ? errno : 0;
    // Changes the one bit and keeps the file's other flags, since the set call below writes the
    // whole word back.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (error == 0 && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) != 0) {
        error = errno;
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
    return error;
#else
    (void)path;
    (void)immutable;
    return ENOTSUP;
#endif
}

void removeFolder(const std::string& folder) {
    // The names are collected and the directory closed before anything is removed, so deletion
    // never disturbs a listing in progress.
    for (const std::string& name : entriesOf(folder)) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removeFolder(path);
        } else {
            unlink(path.c_str());
        }
    }
    // Comes last because rmdir only removes an empty folder.
    rmdir(folder.c_str());
}
