#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The whole file; empty when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path);
// The little-endian 32-bit value at `offset` (which must leave four bytes).
std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t offset);

// POSIX only (TestFolders.cpp), for the exporter's tests, which a Windows build has not.
// Writes `text` as the whole file at `path`, its permission bits `mode`; false when it cannot.
bool writeText(const std::string& path, const std::string& text, mode_t mode);

// A new folder named `prefix` and six random characters (mkdtemp); empty when it cannot be made.
std::string makeUniqueFolder(const std::string& prefix);
// The names in a folder, hidden ones too, as `ls -A` lists them.
std::set<std::string> entriesOf(const std::string& folder);
// What a folder holds, name by name, to tell "as it was" exactly: the same files (inodes) under
// the same names with the same bytes, and nothing more.
struct FolderEntry {
    ino_t inode;
    std::vector<unsigned char> content; // of a file; a link's own text; empty for a folder
    bool operator==(const FolderEntry& other) const {
        return inode == other.inode && content == other.content;
    }
};
using FolderSnapshot = std::map<std::string, FolderEntry>;
FolderSnapshot snapshotOf(const std::string& folder);
// Its names with their inodes and sizes, one a line, for a failure message.
std::string describe(const FolderSnapshot& snapshot);
// Sets or clears a file's immutable flag (chattr +i: it can be neither replaced nor linked);
// 0, or errno where the file system or the process's rights do not allow it.
int setImmutable(const std::string& path, bool immutable);
// Removes a folder and everything in it; links go, never what they point to.
void removeFolder(const std::string& folder);
