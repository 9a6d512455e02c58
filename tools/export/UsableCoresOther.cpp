#include "UsableCores.h"

#include <thread>

// No affinity mask to read here: the machine's cores.
unsigned usableCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}
