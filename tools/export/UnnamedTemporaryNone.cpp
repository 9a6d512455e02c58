#include "UnnamedTemporary.h"

#include <cerrno>

int openUnnamedTemporary(const std::string& /*folder*/) {
    return -1;
}

bool linkUnnamedTemporary(int /*descriptor*/, const std::string& /*path*/) {
    errno = ENOTSUP;
    return false;
}
