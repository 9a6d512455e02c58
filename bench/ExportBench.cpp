/*
 * Times writing a built sphere to PLY or GLB against a plain write of equally many bytes, and
 * turns the pairs into table rows. Registration queues one benchmark for each combination of
 * format, shading and level. When the library runs one, it builds its sphere untimed, measures the
 * pairs and stores them in a shared map. The row builder reads that map, so it has to be called
 * after the benchmarks have run; before that it adds nothing.
 */
#include "ExportBench.h"

#include "BenchTable.h"
#include "ByteSink.h"
#include "MeshWriters.h"
#include "OutputFile.h"
#include "TemplatePng.h"
#include <icosphere/BuildSizes.h>
#include <icosphere/Icosphere.h>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using icosphere::Icosphere;

#ifndef BENCH_EXPORT_FOLDER
// A relative fallback: main has changed to BENCH_RUN_DIR before any benchmark runs, so the files
// land there.
#define BENCH_EXPORT_FOLDER "."
#endif

double fileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
}

namespace {

constexpr int exportLevels[] = {200, 400};
constexpr double exportLimit = 1.5;

enum class Format { ply, glb };

const char* formatName(Format format) {
    return format == Format::ply ? "ply" : "glb";
}

struct ExportResult {
    Samples samples;
    double bytes = 0.0;
};

using ExportKey = std::tuple<Format, bool, int>; // format, smooth, level

// The key order is also the row order: ply before glb, flat before smooth, then rising level.
std::map<ExportKey, ExportResult>& exportResults() {
    static std::map<ExportKey, ExportResult> results;
    return results;
}

// What the exporter does once the sphere is built: a temporary file beside the name, the
// writer, the rename.
bool exportFile(const Icosphere& sphere, Format format, const std::string& path) {
    OutputFile file;
    if (!file.open(path)) {
        return false;
    }
    ByteSink out(file.stream(), nullptr);
    if (format == Format::ply) {
        writePly(out, MeshSource::of(sphere));
    } else if (!writeGlb(out, MeshSource::of(sphere),
                         gltfJson(MeshSource::of(sphere), {}, templatePng().size()),
                         templatePng())) {
        return false;
    }
    // The order matters: commit is not reached when a write has failed, so an incomplete mesh is
    // not put under the final name.
    return out.ok() && file.commit();
}

// The floor: the same number of bytes, already in memory, written with one fwrite to a new
// file in the same folder and renamed the same way.
bool writeFloor(const std::vector<unsigned char>& bytes, const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and because buffered
    // bytes may fail only at that point. The rename needs both to have succeeded.
    return std::fclose(file) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Both files are removed after every pair, so each write starts from the same free space and
// neither overwrites a file still in the page cache.
void benchExport(benchmark::State& state, Format format, bool smooth, int level) {
    const Icosphere sphere(1.0f, level, smooth);
    const std::string stem = std::string(BENCH_EXPORT_FOLDER) + "/export-bench-" +
                             (smooth ? "smooth-" : "flat-") + std::to_string(level);
    const std::string meshPath = stem + "." + formatName(format);
    const std::string floorPath = stem + ".floor";
    // This untimed export proves the folder writable and yields the size the floor must match. On
    // failure nothing is stored, so the case gets no row.
    if (!exportFile(sphere, format, meshPath)) {
        state.SkipWithError("cannot write the export file");
        return;
    }
    ExportResult result;
    result.bytes = fileBytes(meshPath);
    std::remove(meshPath.c_str());
    // Filling the buffer here touches its memory before timing, so the floor pays only for the
    // file work.
    const std::vector<unsigned char> floorBytes(static_cast<std::size_t>(result.bytes), 1);
    bool exportFirst = true;
    for (auto _ : state) {
        double exportSeconds = 0.0;
        double floorSeconds = 0.0;
        const auto runExport = [&] {
            exportSeconds = secondsOf([&] { exportFile(sphere, format, meshPath); });
        };
        const auto runFloor = [&] {
            floorSeconds = secondsOf([&] { writeFloor(floorBytes, floorPath); });
        };
        if (exportFirst) {
            runExport();
            runFloor();
        } else {
            runFloor();
            runExport();
        }
        exportFirst = !exportFirst;
        std::remove(meshPath.c_str());
        std::remove(floorPath.c_str());
        // Only the export time counts towards the minimum time, so a case runs for longer than
        // that: each iteration also spends its floor write.
        state.SetIterationTime(exportSeconds);
        result.samples.measured.push_back(exportSeconds);
        result.samples.floor.push_back(floorSeconds);
    }
    // The library may call this function several times while it settles the iteration count; each
    // call replaces the entry, so samples of different calls never mix.
    exportResults()[{format, smooth, level}] = std::move(result);
}

} // namespace

void registerExportBenchmarks() {
    for (const Format format : {Format::ply, Format::glb}) {
        for (const bool smooth : {false, true}) {
            for (const int level : exportLevels) {
                const std::string name = std::string("export/") + formatName(format) +
                                         (smooth ? "/smooth/" : "/flat/") + std::to_string(level);
                benchmark::RegisterBenchmark(name.c_str(), benchExport, format, smooth, level)
                    ->UseManualTime()
                    ->MinTime(1.0)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

void addExportRows(BenchTable& table) {
    for (const auto& [key, result] : exportResults()) {
        const auto& [format, smooth, level] = key;
        const double measured = median(result.samples.measured);
        BenchRow row;
        row.name = std::string("export ") + formatName(format) + (smooth ? " smooth" : " flat") +
                   " n=" + std::to_string(level);
        row.measured = formatSeconds(measured);
        row.against = "floor: write " + formatBytes(result.bytes);
        row.floor = formatSeconds(median(result.samples.floor));
        // This can differ from the quotient of the two printed medians: exports of 2, 3 and 10
        // over floors of 1, 2 and 4 give ratios 2, 1.5 and 2.5, so 2, while the medians give 3 / 2
        // = 1.5.
        row.ratio = pairedRatio(result.samples);
        row.limit = exportLimit;
        // What the exporter's memory check asks of the machine for this sphere.
        const double sphereBytes = icosphere::buildSizes(level, smooth).peakBytes;
        // Decimal gigabytes per second: 150,000,000 bytes in 0.1 s come to 1.5.
        row.detail = formatRate(result.bytes / measured / 1e9, "GB") + ", sphere built before (" +
                     formatBytes(sphereBytes) + " at its peak), " +
                     std::to_string(result.samples.measured.size()) + " samples";
        table.add(row);
    }
}
