// Buffered binary output with progress on standard error and the first failure kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Shown only when standard error is a terminal and the export has run for over a second, at most
// a few times a second, on one line that each update rewrites; finish() ends that line with
// 100 %, which no update before it shows. The label may hold user text: it is shown printable.
class Progress {
public:
    explicit Progress(std::string label);
    void setTotal(std::uint64_t bytes) { total_ = bytes; }
    void advance(std::uint64_t bytes);
    void finish(); // once everything is written (ByteSink::finish)
    // Ends a progress line left open by an export that failed, so that the message after it
    // starts a line of its own.
    static void endOpenLine();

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
    // `progress` may be null. The stream gets a buffer of a megabyte, the sink's own, for small
    // writes; blocks of 64 KiB or more go straight from the caller's memory to the file
    // descriptor. Nothing may be written to the stream after the sink is gone (it is flushed
    // then); it may still be flushed and closed.
    ByteSink(std::FILE* stream, Progress* progress);
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void write(const void* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Flushes the stream's buffer, then shows the progress complete; false with error() set
    // when a write failed, and the progress is then not shown complete.
    bool finish();
    bool ok() const { return error_ == 0; }
    int error() const { return error_; } // errno of the first failed write, or 0

private:
    void writeDirect(const unsigned char* bytes, std::size_t size);
    void advance(std::size_t count);

    std::FILE* stream_;
    Progress* progress_;
    // glibc ignores a size given without a buffer and allocates 4 KiB of its own.
    std::unique_ptr<char[]> buffer_;
    int error_ = 0;
};
