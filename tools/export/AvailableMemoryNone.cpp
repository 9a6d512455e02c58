/*
 * Takes the machine's physical memory, page count times page size, as the limit, left at its
 * defaults when sysconf fails.
 */
#include "AvailableMemory.h"

#include <unistd.h>

MemoryLimit tightestMemoryLimit() {
    MemoryLimit limit;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        limit.kind = MemoryLimit::Kind::physical;
        limit.bytes = std::uint64_t(pages) * std::uint64_t(pageSize);
    }
    return limit;
}
