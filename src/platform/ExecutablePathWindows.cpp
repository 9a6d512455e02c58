#include "ExecutablePath.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

std::filesystem::path executablePath() {
    // The wide call, so that a folder name outside the ANSI code page survives; the path keeps
    // it as UTF-16. A name longer than the buffer comes back cut short with the buffer's full
    // length, so the buffer grows until the whole name fits (32767 is the longest path there is).
    constexpr std::size_t longestPath = 32767;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        if (name.size() > longestPath) {
            return {};
        }
        name.resize(name.size() * 2);
    }
}
