// write_bytes BYTES FILE [durable]: the floors for the exporter's whole-process rows. A process
// that writes BYTES bytes to FILE as the exporter does (a temporary beside it, renamed when
// complete), from one small buffer, and nothing else: no sphere to build, no data to turn.
// `durable` adds what the exporter does to keep the file: the exporter's own sink, which starts
// the writeback behind the writes, and fdatasync before the rename.
#include "ByteSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const bool durable = argc == 4 && std::strcmp(argv[3], "durable") == 0;
    if (argc != 3 && !durable) {
        std::fprintf(stderr, "usage: write_bytes BYTES FILE [durable]\n");
        return 2;
    }
    unsigned long long left = std::strtoull(argv[1], nullptr, 10);
    const std::string path = argv[2];
    const std::string temporary = path + ".tmp";
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        std::perror(temporary.c_str());
        return 1;
    }
    // One 1 MiB buffer written again and again: the least a process pays to fill the file.
    const std::vector<char> buffer(std::size_t{1} << 20, 1);
    if (durable) {
        std::FILE* stream = fdopen(file, "wb");
        if (stream == nullptr) {
            std::perror(temporary.c_str());
            return 1;
        }
        bool written = false;
        {
            ByteSink sink(stream, nullptr, ByteSink::WriteBack::behindTheWrites);
            while (left > 0 && sink.ok()) {
                const std::size_t size =
                    left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
                sink.write(buffer.data(), size);
                left -= size;
            }
            written = sink.finish() && fdatasync(file) == 0;
        }
        if (std::fclose(stream) != 0 || !written ||
            std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::perror(path.c_str());
            return 1;
        }
        return 0;
    }
    while (left > 0) {
        const std::size_t size =
            left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
        const ssize_t written = write(file, buffer.data(), size);
        if (written <= 0) {
            std::perror(temporary.c_str());
            return 1;
        }
        left -= static_cast<unsigned long long>(written);
    }
    if (close(file) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
