#include "ByteSink.h"

#include "MessageText.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t kStreamBuffer = std::size_t{1} << 20;
// Blocks from this size on skip the stream's buffer: one copy fewer.
constexpr std::size_t kDirectWrite = std::size_t{64} << 10;
// Large blocks are written in slices, so that progress moves during the export's longest writes.
constexpr std::size_t kSlice = std::size_t{64} << 20;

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

void Progress::endOpenLine() {
    if (progressLineOpen) {
        std::fputc('\n', stderr);
        progressLineOpen = false;
    }
}

// Measured with strace at level 20: the texture's 18,186 bytes now go in one write, not 16,384
// and 1,802 as with glibc's own buffer (the meshes' megabyte chunks bypass the buffer either way).
ByteSink::ByteSink(std::FILE* stream, Progress* progress)
    : stream_(stream), progress_(progress), buffer_(new char[kStreamBuffer]) {
    std::setvbuf(stream_, buffer_.get(), _IOFBF, kStreamBuffer);
}

// The buffer goes with the sink: nothing of it may stay in the stream.
ByteSink::~ByteSink() {
    std::fflush(stream_);
}

bool ByteSink::finish() {
    errno = 0;
    if (error_ == 0 && std::fflush(stream_) != 0) {
        error_ = errno != 0 ? errno : EIO;
    }
    if (error_ == 0 && progress_ != nullptr) {
        progress_->finish();
    }
    return error_ == 0;
}

void ByteSink::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= kDirectWrite && error_ == 0) {
        // Straight from the caller's memory to the file, past the stream's buffer.
        if (std::fflush(stream_) != 0) {
            error_ = errno != 0 ? errno : EIO;
            return;
        }
        writeDirect(bytes, size);
        return;
    }
    errno = 0;
    if (size > 0 && error_ == 0 && std::fwrite(bytes, 1, size, stream_) != size) {
        error_ = errno != 0 ? errno : EIO;
        return;
    }
    advance(size);
}

void ByteSink::writeDirect(const unsigned char* bytes, std::size_t size) {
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
        advance(count);
    }
}

void ByteSink::advance(std::size_t count) {
    if (progress_ != nullptr) {
        progress_->advance(count);
    }
}
