#pragma once

#include <cstdint>

// The memory this process may still take, as the tightest of what limits it. Linux knows the
// machine's available memory (MemAvailable), the address-space and data-segment limits (ulimit
// -v, -d) less what the process already holds, and its cgroup v2 limit (memory.max less what the
// group holds, its file cache counted as free); other systems only their physical memory. Each
// system has its own implementation file, chosen in CMake.
struct MemoryLimit {
    enum class Kind { unknown, physical, available, addressSpace, dataSegment, controlGroup };
    Kind kind = Kind::unknown;
    std::uint64_t bytes = 0; // what is left under it; meaningless when unknown
};

MemoryLimit tightestMemoryLimit();
