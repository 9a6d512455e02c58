// Files that appear under their names only when complete, alone or as a set, and the path names
// the exporter makes.
//
// Where a name points:
// - a regular file or a new name: the data goes to a temporary file in the folder of the file the
//   name leads to and replaces that file at the end. The mesh's own name (`Links::follow`) is
//   followed through symbolic links to its end and stays a link; a file beside the mesh
//   (`Links::refuse`) that is a link is refused, since nobody named where it points. Each name is
//   looked up once, relative to its folder's descriptor, which is held from then on (openat,
//   renameat, linkat): a folder or link swapped later cannot send the data elsewhere.
// - A replaced file keeps its owner and group where this process may give them, its extended
//   attributes and its mode, as cp --preserve=mode,xattr keeps them; setuid only where the owner
//   is kept and root is not writing another user's file.
// - The temporary is unnamed (Linux's O_TMPFILE, given a name when complete) where the file
//   system offers it, so that not even SIGKILL leaves a trace of an unfinished file; elsewhere it
//   is a hidden `.icosphere-XXXXXX`, short so that every name that fits has a temporary that fits,
//   removed on any failure and, by a handler, on SIGINT, SIGTERM and SIGHUP, after which the
//   process ends with the signal's usual status.
// - anything else (a character or block device, a FIFO, a socket): written directly, with no
//   temporary and no rename, as cp does; or refused, where the caller needs a regular file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// The folder part of a path with its slash ("d/" of "d/s.obj"); empty for a bare file name.
std::string folderPart(const std::string& path);
// The name after the last slash.
std::string baseName(const std::string& path);
// The file name without folder and extension.
std::string stemOf(const std::string& path);
// "cannot write PATH: REASON", the exporter's one message for a file it cannot write.
std::string cannotWrite(const std::string& path, const std::string& reason);

class OutputFile {
public:
    // `named` takes the hidden named temporary even where unnamed ones are offered: the path of
    // file systems without O_TMPFILE, for its tests.
    enum class Temporary { unnamedWhereOffered, named };
    enum class Special {
        writeDirectly,
        refuse
    };                                   // what to do with a target that is no regular file
    enum class Links { follow, refuse }; // what to do with a name that is a symbolic link

    explicit OutputFile(Temporary temporary = Temporary::unnamedWhereOffered)
        : temporaryKind_(temporary) {}
    ~OutputFile(); // drops the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the temporary file (or the special file itself). False with error() set when it
    // cannot; nothing is then left behind.
    bool open(const std::string& path, Special special = Special::writeDirectly,
              Links links = Links::follow);
    std::FILE* stream() const { return stream_; }
    const std::string& path() const { return path_; }
    bool direct() const { return direct_; } // writing straight into a special file

    // Puts the complete file in place under its name; false with error() set on failure (the
    // temporary file is then gone). SIGINT, SIGTERM and SIGHUP wait until it is done.
    bool commit();
    // Closes the file and drops the temporary.
    void discard();

    // Both lead to one file: the one already there, or the same name in the same folder.
    bool sameFileAs(const OutputFile& other) const;

    // "cannot write PATH: reason", for the last failure.
    const std::string& error() const { return error_; }

private:
    friend bool commitTogether(const std::vector<OutputFile*>& files, std::string& error);

    bool openFolder(const std::string& path, Links links);
    bool followLinks();
    bool openDirect();
    bool openTemporary();
    bool openUnnamed();
    bool openNamed();
    void keepWhatTheOldFileHad(int descriptor);
    // The steps of putting a set in place: see commitTogether.
    bool prepare(bool keepOld);
    bool place();
    void restore();
    void finish();
    bool fail(const std::string& reason);
    bool failWith(int error);

    Temporary temporaryKind_;
    std::string path_; // as given, for messages
    int folder_ = -1;  // the folder the file lies in, held open
    struct stat folderInfo_ {};
    std::string name_;     // the file's name in it
    bool existed_ = false; // a file was there when opened: the one replaced
    struct stat old_ {};   // ... and what it was
    std::string hidden_;   // the new file's hidden name, while it has one
    std::string backup_;   // a hidden name of the old file, while a set is put in place
    bool moveOld_ = false; // no second link could be made: the old file is renamed aside
    int descriptor_ = -1;  // the unnamed temporary file's, while there is one
    std::FILE* stream_ = nullptr;
    bool direct_ = false;
    bool placed_ = false;
    bool committed_ = false;
    std::string error_;
};

// Puts the files in place in order, all or none: until the last is in place every file that it
// replaces is kept under a hidden name, and after any failure the folders are as they were,
// byte for byte, old files included. SIGINT, SIGTERM and SIGHUP wait until it is done. False
// with `error` set.
bool commitTogether(const std::vector<OutputFile*>& files, std::string& error);

// Removes every temporary file not yet committed; async-signal-safe (for a signal or an
// out-of-memory handler).
void removeUncommittedFiles();
