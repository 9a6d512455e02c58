#include "FileCalls.h"

// No such call in POSIX: the caller links or looks first.
int renameExclusive(int /*fromFolder*/, const char* /*from*/, int /*toFolder*/,
                    const char* /*to*/) {
    return -1;
}

// Extended attributes are not copied here: each system has calls of its own for them.
void copyExtendedAttributes(int /*from*/, int /*to*/) {}

// POSIX has no call that starts writeback without waiting for it: the sync does it all.
bool startWriteBack(int /*descriptor*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) {
    return false;
}
