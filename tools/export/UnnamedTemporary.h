#pragma once

#include <string>

// Unnamed temporary files: written in a folder without a name there, so that nothing of an
// unfinished file can be left behind, and linked in under a name once complete. Linux has them
// (O_TMPFILE, linked in through /proc/self/fd); other systems have none, and OutputFile takes a
// hidden named temporary instead. Each system has its own implementation file, chosen in CMake.

// The descriptor of a new unnamed file in the folder open as `folder`, open for writing and
// closed on exec, with the usual 0666 less the umask; -1 where the system, the file system or a
// missing /proc offers none (nothing is then left to undo).
int openUnnamedTemporary(int folder);

// Gives the unnamed file `descriptor` the name `name` in the folder open as `folder`; the name
// must not exist yet (as linkat(2)). False with errno set when it cannot, EEXIST among others.
bool linkUnnamedTemporary(int descriptor, int folder, const std::string& name);
