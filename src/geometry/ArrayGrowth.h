// Growing the model's arrays in steps that stay in cache. The arrays are reserved ahead to their
// final size; each step appends a few thousand zeroed elements and the caller overwrites them at
// once, so the zero fill costs a pass over cache, not a second pass over memory. A build can ask
// for the lines of its next step while it still computes, so that the step finds them in cache.
#pragma once

#include <cstddef>
#include <vector>

namespace icosphere {

// Appends `count` zeroed elements and returns a pointer to the first of them.
template <typename T> T* growBy(std::vector<T>& array, std::size_t count) {
    const std::size_t start = array.size();
    array.resize(start + count);
    return array.data() + start;
}

// The end of `array`, from where a build that reserved capacity ahead fetches the lines of its
// next step with prefetchForWrite.
template <typename T> const char* endOf(const std::vector<T>& array) {
    return reinterpret_cast<const char*>(array.data() + array.size());
}

// Only a hint: nothing is read, and a line that is not fetched in time costs nothing extra.
// Callers that wrap it must be inlined too (gnu::always_inline): to the optimiser a function
// that only prefetches has no effect, and a call of it is dropped.
[[gnu::always_inline]] inline void prefetchForWrite(const char* address) {
    __builtin_prefetch(address, 1);
}

} // namespace icosphere
