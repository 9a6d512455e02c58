#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
int count = 0;

} // namespace

void startCountingAllocations() {
    count = 0;
    counting = true;
}

int stopCountingAllocations() {
    counting = false;
    return count;
}

// Kept in their own file: callers must not see the malloc/free inside.
void* operator new(std::size_t size) {
    if (counting) {
        ++count;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
