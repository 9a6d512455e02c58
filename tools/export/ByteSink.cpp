#include "ByteSink.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t kStreamBuffer = std::size_t{1} << 20;
// Large blocks are written in slices, so that progress moves during the export's longest writes.
constexpr std::size_t kSlice = std::size_t{8} << 20;

} // namespace

Progress::Progress(std::string label)
    : label_(std::move(label)), start_(std::chrono::steady_clock::now()), shown_(start_),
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
    const double percent = 100.0 * static_cast<double>(done_) / static_cast<double>(total_);
    std::fprintf(stderr, "\ricosphere-export: %s %3.0f%%", label_.c_str(), percent);
    std::fflush(stderr);
}

void Progress::finish() {
    if (showing_) {
        std::fprintf(stderr, "\ricosphere-export: %s 100%%\n", label_.c_str());
        std::fflush(stderr);
        showing_ = false;
    }
}

ByteSink::ByteSink(std::FILE* stream, Progress* progress) : stream_(stream), progress_(progress) {
    std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
}

void ByteSink::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && error_ == 0) {
        const std::size_t slice = size < kSlice ? size : kSlice;
        errno = 0;
        if (std::fwrite(bytes, 1, slice, stream_) != slice) {
            error_ = errno != 0 ? errno : EIO;
            return;
        }
        bytes += slice;
        size -= slice;
        written_ += slice;
        if (progress_ != nullptr) {
            progress_->advance(slice);
        }
    }
}
