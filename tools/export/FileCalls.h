#pragma once

// The calls for putting a file in place that differ between systems, relative to folders held
// open. Each system has its own implementation file, chosen in CMake.

// Renames `from` to `to` (each in the folder open as its descriptor) unless `to` exists: then
// false with errno EEXIST, and nothing changed. False with errno set on any other failure.
bool renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// Gives the file open as `to` the extended attributes of the file open as `from`, as far as
// the file system and the process's rights allow (as cp --preserve=xattr does, silently).
void copyExtendedAttributes(int from, int to);
