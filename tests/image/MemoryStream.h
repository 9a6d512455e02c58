// A read-only stream over bytes held by the caller, for the reader's FILE* entry. POSIX reads the
// bytes in place (fmemopen needs at least one byte); Windows has no fmemopen, so there the bytes
// go through a temporary file of the C runtime, removed when it closes.
#pragma once

#include <cstdio>
#include <vector>

class MemoryStream {
public:
    explicit MemoryStream(const std::vector<unsigned char>& bytes)
        : bytes_(bytes.empty() ? std::vector<unsigned char>{0} : bytes), file_(open(bytes.size())) {
    }
    ~MemoryStream() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* open(std::size_t size) {
#ifdef _WIN32
        std::FILE* file = std::tmpfile();
        if (file != nullptr && (std::fwrite(bytes_.data(), 1, size, file) != size ||
                                std::fseek(file, 0, SEEK_SET) != 0)) {
            std::fclose(file);
            return nullptr;
        }
        return file;
#else
        return fmemopen(bytes_.data(), size, "rb");
#endif
    }

    std::vector<unsigned char> bytes_;
    std::FILE* file_;
};
