// What the builds ask of the compiler beyond the standard, as MSVC's cl offers it, and clang-cl
// with it; GCC's and Clang's words are in compiler/gnu. CMake puts one of the two folders on the
// include path.
#pragma once

#include <intrin.h>

#include <cstdint>

// A function the optimiser must inline: one that only prefetches has no effect to the optimiser,
// so a call of it that is not inlined is dropped.
#define ICOSPHERE_ALWAYS_INLINE __forceinline

namespace icosphere {

// The index of the lowest set bit of `set`, which is not 0.
inline int lowestSetBit(std::uint32_t set) {
    unsigned long index = 0;
    _BitScanForward(&index, set);
    return static_cast<int>(index);
}

// Asks for the cache line at `address` ahead of writes to it: into every cache level, as GCC's
// write prefetch does on x86 without PREFETCHW; on ARM64 the same with the ARM instruction.
ICOSPHERE_ALWAYS_INLINE void prefetchLineForWrite(const char* address) {
#if defined(_M_ARM64)
    __prefetch(address);
#else
    _mm_prefetch(address, _MM_HINT_T0);
#endif
}

} // namespace icosphere
