#include "ExecutablePath.h"

// A web page has no program file: its data is in its own file system's working directory.
std::filesystem::path executablePath() {
    return {};
}
