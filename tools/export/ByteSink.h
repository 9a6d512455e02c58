// Buffered binary output with progress on standard error and the first failure kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// Shown only when standard error is a terminal and the export has run for over a second, at most
// a few times a second, on one line that each update rewrites; finish() ends that line with
// 100 %, which no update before it shows.
class Progress {
public:
    explicit Progress(std::string label);
    void setTotal(std::uint64_t bytes) { total_ = bytes; }
    void advance(std::uint64_t bytes);
    void finish();

private:
    std::string label_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    bool terminal_ = false;
    bool showing_ = false;
};

class ByteSink {
public:
    // `progress` may be null. The stream gets a buffer of a megabyte for small writes; blocks
    // of 64 KiB or more go straight from the caller's memory to the file descriptor.
    ByteSink(std::FILE* stream, Progress* progress);
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void write(const void* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    bool ok() const { return error_ == 0; }
    int error() const { return error_; } // errno of the first failed write, or 0

private:
    void writeDirect(const unsigned char* bytes, std::size_t size);
    void advance(std::size_t count);

    std::FILE* stream_;
    Progress* progress_;
    int error_ = 0;
};
