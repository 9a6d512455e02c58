#include "ExecutablePath.h"

#include <system_error>

std::filesystem::path executablePath() {
    // /proc/self/exe names the program file itself, whatever path or link started it.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return program;
}
