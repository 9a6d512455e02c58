#include "GeometryBench.h"

#include "BenchTable.h"

#include <icosphere/Icosphere.h>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using icosphere::Icosphere;

namespace {

constexpr int benchLevels[] = {3, 10, 50, 200, 400};
constexpr int growthFrom = 50;
constexpr int growthTo = 400;

// Element counts of the five output arrays of one build.
struct OutputSizes {
    std::size_t positions = 0;
    std::size_t normals = 0;
    std::size_t texCoords = 0;
    std::size_t indices = 0;
    std::size_t interleaved = 0;

    double bytes() const {
        return static_cast<double>((positions + normals + texCoords + interleaved) * sizeof(float) +
                                   indices * sizeof(std::uint32_t));
    }
};

OutputSizes outputSizes(const Icosphere& sphere) {
    return {sphere.positions().size(), sphere.normals().size(), sphere.texCoords().size(),
            sphere.indices().size(), sphere.interleaved().size()};
}

struct BuildResult {
    Samples samples;
    Samples faults; // minor page faults per iteration, build and floor
    OutputSizes sizes;
    double triangles = 0.0;
};

using BuildKey = std::pair<bool, int>; // smooth, level

std::map<BuildKey, BuildResult>& buildResults() {
    static std::map<BuildKey, BuildResult> results;
    return results;
}

template <typename T> void refill(std::vector<T>& array, std::size_t size) {
    std::vector<T>().swap(array);
    array.assign(size, T(1));
    benchmark::DoNotOptimize(array.data());
}

// The floor no build can beat: the same five arrays written once each, released and allocated
// afresh in the order every rebuild must follow (the four separate arrays at its start, the
// interleaved one at its end), so the allocator treats them exactly as it treats the model's.
struct FloorArrays {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::uint32_t> indices;
    std::vector<float> interleaved;

    void rewrite(const OutputSizes& sizes) {
        refill(positions, sizes.positions);
        refill(normals, sizes.normals);
        refill(texCoords, sizes.texCoords);
        refill(indices, sizes.indices);
        refill(interleaved, sizes.interleaved);
        benchmark::ClobberMemory();
    }
};

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Timed {
    double seconds;
    double faults; // minor page faults
};

template <typename Work> Timed timed(Work&& work) {
    const long faultsBefore = minorFaults();
    const double seconds = secondsOf(work);
    return {seconds, static_cast<double>(minorFaults() - faultsBefore)};
}

Timed timedBuild(Icosphere& sphere, int level) {
    return timed([&] { sphere.setSubdivision(level); });
}

Timed timedFloor(FloorArrays& arrays, const OutputSizes& sizes) {
    return timed([&] { arrays.rewrite(sizes); });
}

// Each iteration rebuilds the model (as a level change does) and then rewrites the floor arrays,
// so both see the same machine state; only the build time counts for Google Benchmark.
void benchBuild(benchmark::State& state, bool smooth, int level) {
    Icosphere sphere(1.0f, level, smooth);
    BuildResult result;
    result.sizes = outputSizes(sphere);
    result.triangles = sphere.triangleCount();
    FloorArrays floorArrays;
    floorArrays.rewrite(result.sizes);
    bool buildFirst = true;
    for (auto _ : state) {
        // Alternating the order keeps either side from always running on the other's leftovers.
        const Timed first =
            buildFirst ? timedBuild(sphere, level) : timedFloor(floorArrays, result.sizes);
        const Timed second =
            buildFirst ? timedFloor(floorArrays, result.sizes) : timedBuild(sphere, level);
        const Timed& build = buildFirst ? first : second;
        const Timed& floor = buildFirst ? second : first;
        buildFirst = !buildFirst;
        state.SetIterationTime(build.seconds);
        result.samples.measured.push_back(build.seconds);
        result.samples.floor.push_back(floor.seconds);
        result.faults.measured.push_back(build.faults);
        result.faults.floor.push_back(floor.faults);
    }
    state.counters["floor_ratio"] = pairedRatio(result.samples);
    // Google Benchmark calls this repeatedly while it sizes the run; the last call counts.
    buildResults()[{smooth, level}] = std::move(result);
}

const char* buildName(bool smooth) {
    return smooth ? "smooth" : "flat";
}

// Targets at level 200, where the output no longer fits any cache.
double floorLimit(bool smooth, int level) {
    if (level != 200) {
        return 0.0;
    }
    return smooth ? 3.0 : 1.5;
}

std::string gigabytesPerSecond(double bytesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f GB/s", bytesPerSecond / 1e9);
    return text;
}

void addBuildRow(BenchTable& table, bool smooth, int level, const BuildResult& result) {
    const double build = median(result.samples.measured);
    const double floor = median(result.samples.floor);
    BenchRow row;
    row.name = std::string(buildName(smooth)) + " build n=" + std::to_string(level);
    row.measured = formatSeconds(build);
    row.against = "floor: write " + formatBytes(result.sizes.bytes());
    row.floor = formatSeconds(floor);
    row.ratio = pairedRatio(result.samples);
    row.limit = floorLimit(smooth, level);
    row.detail = formatRate(result.triangles / build, "tri") + ", " +
                 gigabytesPerSecond(result.sizes.bytes() / build) + ", page faults " +
                 std::to_string(static_cast<long>(median(result.faults.measured))) + " / " +
                 std::to_string(static_cast<long>(median(result.faults.floor))) + ", " +
                 std::to_string(result.samples.measured.size()) + " samples";
    table.add(row);
}

// Growth is timed in pairs too: each iteration rebuilds the large level once and the small one as
// many times as makes the same number of triangles, in alternating order, so a slow spell of the
// machine falls on both. The samples are seconds per triangle.
constexpr int growthRepeats = (growthTo / growthFrom) * (growthTo / growthFrom);

std::map<bool, Samples>& growthResults() {
    static std::map<bool, Samples> results;
    return results;
}

double rebuildSeconds(Icosphere& sphere, int level, int times) {
    return secondsOf([&] {
        for (int i = 0; i < times; ++i) {
            sphere.setSubdivision(level);
        }
    });
}

void benchGrowth(benchmark::State& state, bool smooth) {
    Icosphere small(1.0f, growthFrom, smooth);
    Icosphere large(1.0f, growthTo, smooth);
    const double smallTriangles = static_cast<double>(small.triangleCount()) * growthRepeats;
    const double largeTriangles = large.triangleCount();
    Samples samples;
    bool largeFirst = true;
    for (auto _ : state) {
        double smallSeconds = 0.0;
        double largeSeconds = 0.0;
        if (largeFirst) {
            largeSeconds = rebuildSeconds(large, growthTo, 1);
            smallSeconds = rebuildSeconds(small, growthFrom, growthRepeats);
        } else {
            smallSeconds = rebuildSeconds(small, growthFrom, growthRepeats);
            largeSeconds = rebuildSeconds(large, growthTo, 1);
        }
        largeFirst = !largeFirst;
        state.SetIterationTime(largeSeconds + smallSeconds);
        samples.measured.push_back(largeSeconds / largeTriangles);
        samples.floor.push_back(smallSeconds / smallTriangles);
    }
    growthResults()[smooth] = std::move(samples);
}

void addGrowthRow(BenchTable& table, bool smooth) {
    const std::string name = std::string("growth ") + buildName(smooth) +
                             " n=" + std::to_string(growthFrom) + "->" + std::to_string(growthTo);
    const auto found = growthResults().find(smooth);
    if (found == growthResults().end()) {
        table.addPending(name, "not in this run");
        return;
    }
    const Samples& samples = found->second;
    BenchRow row;
    row.name = name;
    row.measured = formatSeconds(median(samples.measured)) + "/tri";
    row.against = "n=" + std::to_string(growthFrom) + " x" + std::to_string(growthRepeats);
    row.floor = formatSeconds(median(samples.floor)) + "/tri";
    row.ratio = pairedRatio(samples);
    row.limit = 1.25;
    row.detail = "time per triangle; 1.00 = grows with the triangle count, " +
                 std::to_string(samples.measured.size()) + " samples";
    table.add(row);
}

} // namespace

void registerGeometryBenchmarks() {
    for (const bool smooth : {false, true}) {
        for (const int level : benchLevels) {
            const std::string name = std::string(buildName(smooth)) + "/" + std::to_string(level);
            benchmark::RegisterBenchmark(name.c_str(), benchBuild, smooth, level)
                ->UseManualTime()
                ->MinTime(level >= 200 ? 1.0 : 0.5)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (const bool smooth : {false, true}) {
        const std::string name = std::string("growth/") + buildName(smooth);
        benchmark::RegisterBenchmark(name.c_str(), benchGrowth, smooth)
            ->UseManualTime()
            ->MinTime(2.0)
            ->Unit(benchmark::kMillisecond);
    }
}

void addGeometryRows(BenchTable& table) {
    for (const auto& [key, result] : buildResults()) {
        addBuildRow(table, key.first, key.second, result);
    }
    addGrowthRow(table, false);
    addGrowthRow(table, true);
}
