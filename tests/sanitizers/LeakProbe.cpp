// Run under the sanitized suite's settings, this must report exactly one leak: the block whose
// pointer is dropped. The block held only by a dlopen'ed library's thread-local storage is
// reachable and must not be reported, nor may the leak check crash on that storage.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

void* volatile sink = nullptr;

__attribute__((noinline)) void dropBlock(std::size_t bytes) {
    sink = std::malloc(bytes);
    sink = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak_probe LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "leak_probe: %s\n", dlerror());
        return 2;
    }
    auto hold = reinterpret_cast<void (*)(std::size_t)>(dlsym(library, "holdInThreadLocal"));
    if (hold == nullptr) {
        std::fprintf(stderr, "leak_probe: no holdInThreadLocal in %s\n", argv[1]);
        return 2;
    }
    hold(4321);
    dropBlock(1234);
    return 0;
}
