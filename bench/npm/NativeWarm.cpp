// The native library's warm build time, the floor of the npm package's build rows:
//   npm_native_warm LEVEL flat|smooth
// rebuilds one model (setSubdivision, into memory the previous build already touched) and
// prints the milliseconds of one build, averaged over one round of at least 20 ms of repeated
// builds. The benchmark alternates such rounds with the module's own.
#include <icosphere/Icosphere.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: npm_native_warm LEVEL flat|smooth\n");
        return 2;
    }
    const int level = std::atoi(argv[1]);
    const bool smooth = std::strcmp(argv[2], "smooth") == 0;
    // Warm as the module's memory is: freed arrays stay in the heap for the next build, never
    // handed back to the system and faulted in afresh (as in the geometry benchmark).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    using Clock = std::chrono::steady_clock;
    icosphere::Icosphere sphere(1.0f, level, smooth);
    // Builds per round: enough for 20 ms.
    int builds = 1;
    for (;;) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < builds; ++i) {
            sphere.setSubdivision(level);
        }
        if (Clock::now() - start >= std::chrono::milliseconds(20)) {
            break;
        }
        builds *= 2;
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < builds; ++i) {
        sphere.setSubdivision(level);
    }
    std::printf("%.6f\n",
                std::chrono::duration<double, std::milli>(Clock::now() - start).count() / builds);
    return 0;
}
