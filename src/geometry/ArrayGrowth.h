// Growing the model's arrays without a fill, and asking for the lines a build is about to write
// while it still computes, so that its writes find them in cache.
#pragma once

#include "CompilerBuiltins.h"
#include "ModelArrays.h"

#include <cstddef>
#include <vector>

namespace icosphere {

// Appends `count` elements, left unset, and returns a pointer to the first of them; the caller
// must write them all. Only the model's arrays grow this way: their allocator skips the zero fill
// that a plain std::vector does on every resize.
// no zero fill: flat build 18 % shorter at level 200, 19 % at 400 (floor ratio 1.35 / 1.61
// against 1.10 / 1.31, 3 runs), smooth 17 % and 6 % (2.80 / 2.57 against 2.32 / 2.42).
template <typename T> T* growBy(std::vector<T, DefaultInitAllocator<T>>& array, std::size_t count) {
    const std::size_t start = array.size();
    array.resize(start + count);
    return array.data() + start;
}

// Only a hint: nothing is read, and a line that is not fetched in time costs nothing extra.
// To the optimiser a function that only prefetches has no effect, and a call of it that is not
// inlined is dropped: a caller that wraps it may need ICOSPHERE_ALWAYS_INLINE too.
ICOSPHERE_ALWAYS_INLINE void prefetchForWrite(const char* address) {
    prefetchLineForWrite(address);
}

} // namespace icosphere
