#include "UnnamedTemporary.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string descriptorLink(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

int openUnnamedTemporary(int folder) {
    const int descriptor = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return -1;
    }
    // Without /proc the file could never be linked in.
    if (access(descriptorLink(descriptor).c_str(), F_OK) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Through /proc/self/fd: linkat with AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH.
bool linkUnnamedTemporary(int descriptor, int folder, const std::string& name) {
    return linkat(AT_FDCWD, descriptorLink(descriptor).c_str(), folder, name.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
}
