// Over-aligned blocks from the C runtime, for the counter's aligned operator new. The C runtime
// of Windows has no aligned_alloc (its free cannot release such a block), only its own pair.
#pragma once

#include <cstddef>
#include <cstdlib>
#ifdef _WIN32
#include <malloc.h>
#endif

inline void* allocateAlignedBlock(std::size_t align, std::size_t size) {
#ifdef _WIN32
    return _aligned_malloc(size, align);
#else
    return std::aligned_alloc(align, size);
#endif
}

inline void releaseAlignedBlock(void* block) {
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
#endif
}
