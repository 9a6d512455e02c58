#pragma once

#include <cstdint>

// The calls for putting a file in place that differ between systems, relative to folders held
// open. Each system has its own implementation file, chosen in CMake.

// Renames `from` to `to` (each in the folder open as its descriptor) in one call that never
// replaces: 1 when done; 0 when refused, with errno set (EEXIST where `to` exists); -1 where the
// system or the file system has no such call, with nothing changed.
int renameExclusive(int fromFolder, const char* from, int toFolder, const char* to);

// Gives the file open as `to` the extended attributes of the file open as `from`, as far as
// the file system and the process's rights allow (as cp --preserve=xattr does, silently).
void copyExtendedAttributes(int from, int to);

// Asks the system to start writing `length` bytes of the open file from `offset` to its disk,
// without waiting: the sync before the rename then finds them written or on their way. False
// where the system or the file system takes no such request (none is worth making again).
bool startWriteBack(int descriptor, std::uint64_t offset, std::uint64_t length);
