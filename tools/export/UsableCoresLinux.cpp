#include "UsableCores.h"

#include <sched.h>

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 1) {
        return 1; // cannot tell: no more than one is sure
    }
    return static_cast<unsigned>(CPU_COUNT(&set));
}
