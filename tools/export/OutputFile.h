// A file that appears under its name only when complete, and the path names the exporter makes.
//
// Where `-o` points:
// - a regular file or a new name: the data goes to a temporary file in the folder of the file the
//   name leads to and replaces that file at the end. A symbolic link is followed to its end and
//   stays a link; a replaced file keeps its permission bits. The temporary is unnamed (Linux's
//   O_TMPFILE, linked in when complete) where the file system offers it, so that not even SIGKILL
//   leaves a trace; elsewhere it is a hidden `.NAME.XXXXXX`, removed on any failure and, by a
//   handler, on SIGINT, SIGTERM and SIGHUP, after which the process ends with the signal's usual
//   status.
// - anything else (a character or block device, a FIFO, a socket): written directly, with no
//   temporary and no rename, as cp does; or refused, where the caller needs a regular file.
#pragma once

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

// What a path leads to, found without changing anything.
struct OutputTarget {
    std::string path;     // the file written: through every link, its folder resolved
    bool exists = false;  // something is there (path, then, is the name to open for it)
    bool regular = false; // ... and it is a regular file
    mode_t mode = 0;      // its st_mode, when it exists
    uid_t owner = 0;      // its owner, when it exists
    gid_t group = 0;      // its group, when it exists
    int error = 0;        // errno when the path cannot lead anywhere (a loop of links)
};
OutputTarget outputTarget(const std::string& path);

class OutputFile {
public:
    // `named` takes the hidden named temporary even where unnamed ones are offered: the path of
    // file systems without O_TMPFILE, for its tests.
    enum class Temporary { unnamedWhereOffered, named };
    enum class Special {
        writeDirectly,
        refuse
    }; // what to do with a target that is no regular file

    explicit OutputFile(Temporary temporary = Temporary::unnamedWhereOffered)
        : temporaryKind_(temporary) {}
    ~OutputFile(); // drops the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the temporary file (or the special file itself). False with error() set when it
    // cannot; nothing is then left behind.
    bool open(const std::string& path, Special special = Special::writeDirectly);
    std::FILE* stream() const { return stream_; }
    const std::string& path() const { return path_; }
    bool direct() const { return direct_; } // writing straight into a special file

    // Puts the complete file in place under its name; false with error() set on failure (the
    // temporary file is then gone). SIGINT, SIGTERM and SIGHUP wait until it is done.
    bool commit();
    // Closes the file and drops the temporary.
    void discard();
    // Removes the committed file again (when a file written with it cannot be committed).
    void withdraw();

    // "cannot write PATH: reason", for the last failure.
    const std::string& error() const { return error_; }

private:
    bool openDirect();
    bool openTemporary(const OutputTarget& target);
    bool openUnnamed(const std::string& folder);
    bool openNamed(const std::string& folder);
    bool linkUnnamed();
    bool fail(const std::string& reason);
    bool failWith(int error);

    Temporary temporaryKind_;
    std::string path_;      // as given, for messages
    std::string target_;    // the file replaced
    std::string temporary_; // the named temporary file, while there is one
    int descriptor_ = -1;   // the unnamed temporary file's, while there is one
    std::FILE* stream_ = nullptr;
    bool direct_ = false;
    bool committed_ = false;
    std::string error_;
};

// Removes every temporary file not yet committed; async-signal-safe (for a signal or out-of-memory
// handler).
void removeUncommittedFiles();

// Commits the files in order, all or none: after a failure the ones committed are withdrawn.
// SIGINT, SIGTERM and SIGHUP wait until all are in place. False with `error` set.
bool commitTogether(const std::vector<OutputFile*>& files, std::string& error);
