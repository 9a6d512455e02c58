#include "OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkstemp makes files for the owner only; a finished file gets the usual 0666 less the umask.
void giveUsualMode(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

} // namespace

OutputFile::~OutputFile() {
    if (!committed_) {
        discard();
    }
}

bool OutputFile::open(const std::string& path) {
    path_ = path;
    struct stat info {};
    if (path.empty() || path.back() == '/' ||
        (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        errno = EISDIR;
        return fail(std::strerror(errno));
    }
    std::string pattern = folderOf(path) + "/." + baseName(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return fail(std::strerror(errno));
    }
    temporary_ = name.data();
    giveUsualMode(descriptor);
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(temporary_.c_str());
        temporary_.clear();
        return fail(std::strerror(error));
    }
    return true;
}

bool OutputFile::commit() {
    if (stream_ == nullptr) {
        return fail("not open");
    }
    const bool written = std::ferror(stream_) == 0 && std::fflush(stream_) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(stream_) == 0;
    const int closeError = errno;
    stream_ = nullptr;
    if (!written || !closed) {
        discard();
        return fail(std::strerror(written ? closeError : writeError));
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        discard();
        return fail(std::strerror(error));
    }
    temporary_.clear();
    committed_ = true;
    return true;
}

void OutputFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void OutputFile::withdraw() {
    if (committed_) {
        unlink(path_.c_str());
        committed_ = false;
    }
}

bool OutputFile::fail(const std::string& reason) {
    error_ = "cannot write " + path_ + ": " + reason;
    return false;
}
