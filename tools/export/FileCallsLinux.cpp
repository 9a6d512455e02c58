/*
 * Linux system calls behind three file operations: a rename that never replaces, a best-effort
 * copy of extended attributes, and an early start of writeback.
 */
#include "FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <vector>

// Returns 1 when renamed, -1 when the exclusive rename is unsupported, 0 for other failures such
// as an existing target.
int renameExclusive(int fromFolder, const char* from, int toFolder, const char* to) {
    if (renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) {
        return 1;
    }
    // FUSE and some network file systems refuse the flag itself.
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? -1 : 0;
}

void copyExtendedAttributes(int from, int to) {
    const ssize_t listSize = flistxattr(from, nullptr, 0);
    if (listSize <= 0) {
        return;
    }
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = flistxattr(from, names.data(), names.size());
    std::vector<char> value;
    // Names lie end to end, each NUL-terminated: "user.a" advances `at` by 7. A failed second
    // listing gives -1, so nothing is copied.
    for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        const char* name = &names[static_cast<std::size_t>(at)];
        const ssize_t size = fgetxattr(from, name, nullptr, 0);
        if (size < 0) {
            continue;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fgetxattr(from, name, value.data(), value.size());
        if (got >= 0) {
            fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
        }
    }
}

bool startWriteBack(int descriptor, std::uint64_t offset, std::uint64_t length) {
    // Success means writeback was started, not that the data is durable.
    return sync_file_range(descriptor, static_cast<off_t>(offset), static_cast<off_t>(length),
                           SYNC_FILE_RANGE_WRITE) == 0;
}
