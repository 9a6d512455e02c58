// The storage of a model's arrays: contiguous vectors that grow without a value fill. A build
// appends a step of elements and writes every one of them at once, so zeroing them first would
// write each output byte twice.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace icosphere {

// std::allocator, except that an element made without a value is default-initialised: a float
// or an index is left as the allocation gave it. Elements made from a value are copied as usual.
template <typename T> struct DefaultInitAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = DefaultInitAllocator<U>; };

    DefaultInitAllocator() = default;
    template <typename U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T, typename U>
bool operator==(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept {
    return true;
}
template <typename T, typename U>
bool operator!=(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept {
    return false;
}

// Positions, normals, texture coordinates and the interleaved copy; triangle indices.
using FloatArray = std::vector<float, DefaultInitAllocator<float>>;
using IndexArray = std::vector<std::uint32_t, DefaultInitAllocator<std::uint32_t>>;

} // namespace icosphere
