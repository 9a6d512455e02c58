// What the builds ask of the compiler beyond the standard, as GCC and Clang offer it (emscripten's
// Clang included); MSVC's words, for cl and clang-cl, are in compiler/msvc. CMake puts one of the
// two folders on the include path.
#pragma once

#include <cstdint>

// A function the optimiser must inline: one that only prefetches has no effect to the optimiser,
// so a call of it that is not inlined is dropped.
#define ICOSPHERE_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace icosphere {

// The index of the lowest set bit of `set`, which is not 0.
inline int lowestSetBit(std::uint32_t set) {
    return __builtin_ctz(set);
}

// Asks for the cache line at `address` ahead of writes to it.
ICOSPHERE_ALWAYS_INLINE void prefetchLineForWrite(const char* address) {
    __builtin_prefetch(address, 1);
}

} // namespace icosphere
