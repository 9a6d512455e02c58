#include "ByteSink.h"

#include "FileCalls.h"
#include "MessageText.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t kBuffer = std::size_t{1} << 20;
// Blocks from this size on skip the stream's buffer: one copy fewer.
constexpr std::size_t kDirectWrite = std::size_t{64} << 10;
// Large blocks are written in slices, so that progress moves during the export's longest writes.
constexpr std::size_t kSlice = std::size_t{64} << 20;

// Writeback is started for every 8 MiB written, up to a 64 KiB boundary, so that a page the next
// write still fills is not written twice: a level-400 flat .ply took 144 ms from spawn to exit
// against 178 ms when the sync before the rename wrote all 349 MB itself (the bare write 72 ms).
constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;
constexpr std::uint64_t kWriteBackAlign = std::uint64_t{64} << 10;

} // namespace

// Asks for the writeback of the bytes up to where the sink has written on a thread of its own:
// the request writes the pages out itself, and in the writer's thread it made the writes of a
// level-400 flat .ply take 83-104 ms against 69 ms without it.
class WriteBehind {
public:
    WriteBehind(int descriptor, std::uint64_t from)
        : descriptor_(descriptor), from_(from), to_(from), thread_([this] { run(); }) {}
    // What is not yet asked for is left to the sync.
    ~WriteBehind() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // The bytes before `to` are written; false once the system has refused a request.
    bool upTo(std::uint64_t to) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (refused_) {
                return false;
            }
            to_ = to;
        }
        changed_.notify_one();
        return true;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return done_ || to_ > from_; });
            if (done_) {
                return;
            }
            const std::uint64_t from = from_;
            const std::uint64_t to = to_;
            lock.unlock();
            const bool started = startWriteBack(descriptor_, from, to - from);
            lock.lock();
            from_ = to;
            refused_ = !started;
            if (refused_) {
                return;
            }
        }
    }

    const int descriptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t from_; // asked for up to here
    std::uint64_t to_;   // written up to here
    bool done_ = false;
    bool refused_ = false;
    std::thread thread_; // last: starts once the rest is made
};

namespace {

// A progress line is on the terminal without its end: a message must start on a line of its own.
bool progressLineOpen = false;

} // namespace

Progress::Progress(std::string label)
    : label_(printable(label)), start_(std::chrono::steady_clock::now()), shown_(start_),
      terminal_(isatty(STDERR_FILENO) == 1) {}

void Progress::advance(std::uint64_t bytes) {
    done_ += bytes;
    if (!terminal_ || total_ == 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - shown_ < std::chrono::milliseconds(250)) {
        return;
    }
    shown_ = now;
    showing_ = true;
    progressLineOpen = true;
    // A total that is only an estimate (OBJ's) must not show more than is done.
    const double percent =
        std::min(99.0, 100.0 * static_cast<double>(done_) / static_cast<double>(total_));
    std::fprintf(stderr, "\ricosphere-export: %s %3.0f%%", label_.c_str(), percent);
    std::fflush(stderr);
}

void Progress::finish() {
    if (showing_) {
        std::fprintf(stderr, "\ricosphere-export: %s 100%%\n", label_.c_str());
        std::fflush(stderr);
        showing_ = false;
        progressLineOpen = false;
    }
}

bool Progress::lineOpen() {
    return progressLineOpen;
}

void Progress::endOpenLine() {
    if (progressLineOpen) {
        std::fputc('\n', stderr);
        progressLineOpen = false;
    }
}

// Measured with strace: a level-3 OBJ on standard output now goes in one write of 57,956 bytes
// and the texture in one of 18,186, where glibc's own buffer (a 1 MiB setvbuf without a buffer
// was ignored) gave 57,344 + 612 and 16,384 + 1,802; the meshes' megabyte chunks bypass the
// buffer either way.
ByteSink::ByteSink(std::FILE* stream, Progress* progress, WriteBack writeBack)
    : stream_(stream), progress_(progress), buffer_(new unsigned char[kBuffer]),
      writeBehind_(writeBack == WriteBack::behindTheWrites) {}

// Nothing of the sink's buffer may stay behind: the stream is the caller's again.
ByteSink::~ByteSink() {
    flushBuffer();
    behind_.reset();
}

bool ByteSink::finish() {
    flushBuffer();
    // No thread of the sink's outlives the writing: signals held from here on must find none.
    behind_.reset();
    if (error_ == 0 && progress_ != nullptr) {
        progress_->finish();
    }
    return error_ == 0;
}

void ByteSink::write(const void* data, std::size_t size) {
    // Nothing to write may come as a null pointer (an empty vector's data()).
    if (error_ != 0 || size == 0) {
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= kDirectWrite || used_ + size > kBuffer) {
        flushBuffer();
    }
    if (size >= kDirectWrite) {
        // Straight from the caller's memory to the file, past the buffer.
        writeDirect(bytes, size, true);
        return;
    }
    if (error_ == 0) {
        std::memcpy(buffer_.get() + used_, bytes, size);
        used_ += size;
        advance(size);
    }
}

void ByteSink::flushBuffer() {
    // Whatever the stream itself still holds goes first, in its place.
    errno = 0;
    if (error_ == 0 && std::fflush(stream_) != 0) {
        error_ = errno != 0 ? errno : EIO;
    }
    if (error_ == 0 && used_ > 0) {
        writeDirect(buffer_.get(), used_, false);
    }
    used_ = 0;
}

// `counted`: progress is advanced as the bytes go (buffered ones counted when they came).
void ByteSink::writeDirect(const unsigned char* bytes, std::size_t size, bool counted) {
    const int descriptor = fileno(stream_);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size < kSlice ? size : kSlice);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            return;
        }
        const auto count = static_cast<std::size_t>(written);
        bytes += count;
        size -= count;
        if (counted) {
            advance(count);
        }
        writeBehind(descriptor, count);
    }
}

// `count` bytes were just written; starts the writeback of a step's worth behind them. The file's
// offset is asked once, before the first: the stream may have written before the sink.
void ByteSink::writeBehind(int descriptor, std::uint64_t count) {
    if (!writeBehind_) {
        return;
    }
    if (!positionKnown_) {
        const off_t end = lseek(descriptor, 0, SEEK_CUR);
        if (end < 0) {
            writeBehind_ = false;
            return;
        }
        positionKnown_ = true;
        position_ = static_cast<std::uint64_t>(end) - count;
        writtenBackTo_ = position_ & ~(kWriteBackAlign - 1);
    }
    position_ += count;
    const std::uint64_t to = position_ & ~(kWriteBackAlign - 1);
    if (to - writtenBackTo_ >= kWriteBackStep) {
        if (behind_ == nullptr) {
            behind_.reset(new WriteBehind(descriptor, writtenBackTo_));
        }
        // Refused (not Linux, or a file system without it), it is not asked for again: the sync
        // then writes everything, as it would have anyway.
        writeBehind_ = behind_->upTo(to);
        writtenBackTo_ = to;
    }
}

void ByteSink::advance(std::size_t count) {
    if (progress_ != nullptr) {
        progress_->advance(count);
    }
}
