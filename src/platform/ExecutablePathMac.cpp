#include "ExecutablePath.h"

#include <mach-o/dyld.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

std::filesystem::path executablePath() {
    // _NSGetExecutablePath gives the path the program was started by, possibly through links;
    // asked with too small a buffer it says the size it needs.
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string started(size, '\0');
    if (_NSGetExecutablePath(started.data(), &size) != 0) {
        return {};
    }
    // realpath resolves the links, so the folder is the one the program file really lies in.
    char* resolved = realpath(started.c_str(), nullptr);
    if (!resolved) {
        return {};
    }
    std::filesystem::path program(resolved);
    free(resolved);
    return program;
}
