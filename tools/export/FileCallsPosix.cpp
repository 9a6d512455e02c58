#include "FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// A link fails where the name exists; the old name then goes. Where the file system has no
// hard links, the name is looked at just before a plain rename.
bool renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to) {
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

// Extended attributes are not copied here: each system has calls of its own for them.
void copyExtendedAttributes(int /*from*/, int /*to*/) {}
