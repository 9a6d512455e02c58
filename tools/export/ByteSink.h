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
    static bool lineOpen(); // a progress line waits for its end

private:
    std::string label_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    bool terminal_ = false;
    bool showing_ = false;
};

class WriteBehind;

class ByteSink {
public:
    // When the system writes what the sink wrote to the disk: when it chooses, or (for a file
    // synced before it is put in place) behind the writes, a few megabytes at a time, asked for
    // on a thread of the sink's, so that the sync finds little left to write.
    enum class WriteBack { whenTheSystemChooses, behindTheWrites };

    // `progress` may be null. Small writes gather in a buffer of a megabyte, the sink's own;
    // blocks of 64 KiB or more go straight from the caller's memory. Both go to the stream's file
    // descriptor, after whatever the stream held; the stream is the caller's again once the
    // sink is gone (whose end writes what is left).
    ByteSink(std::FILE* stream, Progress* progress,
             WriteBack writeBack = WriteBack::whenTheSystemChooses);
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void write(const void* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Writes what is left in the buffer and ends the thread that asks for writeback, then shows
    // the progress complete; false with error() set when a write failed, and the progress is
    // then not shown complete.
    bool finish();
    bool ok() const { return error_ == 0; }
    int error() const { return error_; } // errno of the first failed write, or 0

private:
    void flushBuffer();
    void writeDirect(const unsigned char* bytes, std::size_t size, bool counted);
    void advance(std::size_t count);
    void writeBehind(int descriptor, std::uint64_t count);

    std::FILE* stream_;
    Progress* progress_;
    // Not the stream's: glibc ignores a buffer size given without a buffer (4 KiB writes), and
    // one given to the stream would have to outlive every later use of it.
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
    bool writeBehind_;
    bool positionKnown_ = false;
    std::uint64_t position_ = 0;          // the file offset after the sink's last write
    std::uint64_t writtenBackTo_ = 0;     // writeback has been asked for the bytes before it
    std::unique_ptr<WriteBehind> behind_; // the thread that asks, from the first step on
};
