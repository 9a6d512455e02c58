/*
 * Stubs that report unnamed temporaries as unavailable.
 */
#include "UnnamedTemporary.h"

#include <cerrno>

int openUnnamedTemporary(int /*folder*/) {
    return -1;
}

bool linkUnnamedTemporary(int /*descriptor*/, int /*folder*/, const std::string& /*name*/) {
    // The header promises errno with false.
    errno = ENOTSUP;
    return false;
}
