// icosphere_bench: every cost beside its floor, measured in the same run, printed as one table.
// Google Benchmark sizes and drives the loops; its own report is discarded for the table.
#include "BenchTable.h"
#include "ExportBench.h"
#include "ExportProcessBench.h"
#include "FrameBench.h"
#include "GeometryBench.h"
#include "StartUpBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// glibc hands large blocks back to the kernel and takes them again as fresh, faulting pages, by
// thresholds that move with the history of the process. Keeping freed storage in the heap makes
// every row independent of what ran before and keeps page faults out of both sides of a ratio.
void keepFreedStorage() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// Removes --default-allocator from the arguments; true when it was given.
bool takeDefaultAllocatorFlag(int& argc, char** argv) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-allocator") == 0) {
            found = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return found;
}

// The one-minute load average, to read the noise of a run by.
std::string loadAverage() {
    double load = 0.0;
    if (getloadavg(&load, 1) != 1) {
        return "unknown";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", load);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const bool defaultAllocator = takeDefaultAllocatorFlag(argc, argv);
    if (!defaultAllocator) {
        keepFreedStorage();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The frame rows start the scene as the program does, texture from the working directory:
    // the one the program runs from.
    if (chdir(BENCH_RUN_DIR) != 0) {
        std::cerr << "icosphere_bench: cannot enter " << BENCH_RUN_DIR << std::endl;
        return 1;
    }
    registerGeometryBenchmarks();
    registerFrameBenchmarks();
    registerExportBenchmarks();

    const std::string loadBefore = loadAverage();
    std::ostringstream discarded;
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_None);
    reporter.SetOutputStream(&discarded);
    reporter.SetErrorStream(&discarded);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    BenchTable table;
    addGeometryRows(table);
    addFrameRows(table);
    addExportRows(table);
    addExportProcessRows(table);
    addStartUpRows(table);
    std::cout << "icosphere_bench: medians of per-iteration samples; each floor runs in the same "
                 "iterations as its measurement, the ratio is the median of the pairs; allocator: "
              << (defaultAllocator ? "glibc defaults" : "freed storage kept in the heap")
              << "; load average " << loadBefore << " before, " << loadAverage() << " after"
              << std::endl;
    table.print(std::cout);
    std::cout << table.summary() << std::endl;
    return 0;
}
