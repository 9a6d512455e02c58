// A file that appears under its name only when complete: written to a temporary file in the same
// folder, renamed over the name at the end, removed on any failure.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile(); // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file beside `path`. False with error() set when it cannot.
    bool open(const std::string& path);
    std::FILE* stream() const { return stream_; }
    const std::string& path() const { return path_; }

    // Closes the temporary file and renames it to the path; false with error() set on failure
    // (the temporary file is then gone).
    bool commit();
    // Closes and removes the temporary file.
    void discard();
    // Removes the committed file again (when a file written with it cannot be committed).
    void withdraw();

    // "cannot write PATH: reason", for the last failure.
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& reason);

    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
    std::string error_;
};
