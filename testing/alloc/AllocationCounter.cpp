/*
 * Replaces the global operator new and delete with versions that keep shared atomic totals. A new
 * goes through allocate or allocateAligned to handOut, which stores the size in a header ahead of
 * the caller's bytes, counts the call if counting is on and raises the live and peak totals. A
 * delete goes through release or releaseAligned to takeBack, which reads that size again, so both
 * sides must work out the same header length.
 */
#include "AllocationCounter.h"

#include "AlignedBlock.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<int> count{0};
std::atomic<std::uint64_t> live{0};
std::atomic<std::uint64_t> peak{0};

// Every block starts with a header that records its size, so that its release can count it; the
// header is as long as the block's alignment, so that what follows it stays aligned.
constexpr std::size_t plainHeader = alignof(std::max_align_t);

// An alignment of 64 gives a 64-byte header; one of 8 gives plainHeader, which still has room for
// the size.
std::size_t headerFor(std::size_t align) {
    return align > plainHeader ? align : plainHeader;
}

void* handOut(void* block, std::size_t header, std::size_t size) {
    if (block == nullptr) {
        return nullptr;
    }
    if (counting) {
        ++count;
    }
    char* p = static_cast<char*>(block) + header;
    // The size fills the header's last bytes: with a 16-byte header and an 8-byte size_t, offsets
    // 8 to 15 of the block.
    reinterpret_cast<std::size_t*>(p)[-1] = size;
    const std::uint64_t now = live += size;
    std::uint64_t most = peak;
    // Another thread may move peak meanwhile; a failed exchange reloads most, so the loop ends
    // once peak is at least now.
    while (now > most && !peak.compare_exchange_weak(most, now)) {
    }
    return p;
}

void* allocate(std::size_t size) {
    return handOut(std::malloc(plainHeader + size), plainHeader, size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t header = headerFor(align);
    // aligned_alloc may demand a multiple of the alignment. For align 64 and size 100: (64 + 100 +
    // 63) / 64 * 64 = 192.
    const std::size_t rounded = (header + size + align - 1) / align * align;
    return handOut(allocateAlignedBlock(align, rounded), header, size);
}

// The block's start, its size taken off the live count.
void* takeBack(void* p, std::size_t header) {
    live -= reinterpret_cast<std::size_t*>(p)[-1];
    return static_cast<char*>(p) - header;
}

void release(void* p) {
    if (p != nullptr) {
        std::free(takeBack(p, plainHeader));
    }
}

void releaseAligned(void* p, std::align_val_t alignment) {
    if (p != nullptr) {
        releaseAlignedBlock(takeBack(p, headerFor(static_cast<std::size_t>(alignment))));
    }
}

// The throwing forms of new pass through here; the nothrow forms hand the null on.
void* orThrow(void* p) {
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

void startCountingAllocations() {
    // Reset before switching on: the other way round, another thread's allocation in between would
    // be counted and then lost.
    count = 0;
    counting = true;
}

int stopCountingAllocations() {
    counting = false;
    return count.load();
}

std::uint64_t liveHeapBytes() {
    return live;
}

void startMeasuringHeap() {
    peak = live.load();
}

std::uint64_t peakHeapBytes() {
    return peak;
}

// Every form is replaced, so that memory from any of them (the GL driver's C++ parts use several)
// goes back through the matching release. Kept in their own file: callers must not see the
// malloc/free inside.
void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// The sized forms ignore the size passed in, since the header holds it.
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
// The alignment must be the one given to new, as it sets how far back the block starts.
void operator delete(void* p, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    releaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    releaseAligned(p, alignment);
}
