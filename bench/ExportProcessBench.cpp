#include "ExportProcessBench.h"

#include "BenchTable.h"
#include "ExportBench.h"
#include "ProcessTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifndef BENCH_EXPORT_FOLDER
#define BENCH_EXPORT_FOLDER "."
#endif
#ifndef BENCH_EXPORT_PROGRAM
#define BENCH_EXPORT_PROGRAM ""
#endif
#ifndef BENCH_WRITE_BYTES_PROGRAM
#define BENCH_WRITE_BYTES_PROGRAM ""
#endif

extern char** environ;

namespace {

constexpr int processLevels[] = {200, 400};
constexpr int runsPerProgram = 7;
constexpr double processLimit = 2.0;
// The exporter streams: at the larger level it holds no more than this at its peak.
constexpr double peakResidentLimitMiB = 16.0;
constexpr int peakResidentLevel = 400;

// The format is used both as the file's ending and in the row's name.
struct ProcessCase {
    const char* format;
    bool smooth;
    int level;
};

// One run of `arguments` (the program first), spawn to exit; its console goes to `log` (a file,
// never a terminal, so the exporter shows no progress). Negative when it failed.
double runSeconds(std::vector<std::string> arguments, const std::string& log) {
    const std::vector<char*> argv = e2e::cStringArray(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending lets all the runs of a case share one log without wiping what an earlier run
    // wrote.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the open: the actions run in the order they were added, and this one copies the
    // descriptor that stdout has by then.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Doubles as the success flag: it is set back to -1 when the spawn or the wait fails, when a
    // signal ends the child, or when the exit status is not 0.
    pid_t pid = -1;
    const double seconds = secondsOf([&] {
        // posix_spawn does not search PATH, so the first argument must be a path to the program.
        // The return below leaves only the lambda, and the file actions are still destroyed.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
            return;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            pid = -1;
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    return pid < 0 ? -1.0 : seconds;
}

// The exporter's peak resident set in KiB, from one run under GNU time: the figure a spawned
// child reports itself would include this process's memory, which it shares until it execs.
// 0 when it cannot be measured.
long peakResidentKib(const std::vector<std::string>& exporter, const std::string& stem) {
    const std::string report = stem + ".rss";
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), exporter.begin(), exporter.end());
    long kib = 0;
    if (runSeconds(timed, stem + ".rss.log") >= 0.0) {
        if (std::FILE* file = std::fopen(report.c_str(), "r")) {
            if (std::fscanf(file, "%ld", &kib) != 1) {
                kib = 0;
            }
            std::fclose(file);
        }
    }
    std::remove(report.c_str());
    std::remove((stem + ".rss.log").c_str());
    return kib;
}

// Used for pending and measured rows alike, so a case keeps its name either way, such as "export
// process glb smooth n=400".
std::string rowName(const ProcessCase& c) {
    return std::string("export process ") + c.format + (c.smooth ? " smooth" : " flat") +
           " n=" + std::to_string(c.level);
}

// Runs rotate among the three programs (the exporter, the plain floor, the durable floor), and
// every file is removed after each round, so a slow spell of the machine falls on all three and
// each write starts from the same free space.
void addRow(BenchTable& table, const ProcessCase& c) {
    const std::string stem = std::string(BENCH_EXPORT_FOLDER) + "/export-process-" +
                             (c.smooth ? "smooth-" : "flat-") + std::to_string(c.level);
    const std::string meshPath = stem + "." + c.format;
    const std::string floorPath = stem + ".floor";
    const std::string log = stem + ".log";
    std::vector<std::string> exporter = {BENCH_EXPORT_PROGRAM, "--level", std::to_string(c.level),
                                         "-o", meshPath};
    if (c.smooth) {
        exporter.push_back("--smooth");
    }
    std::remove(log.c_str());
    if (runSeconds(exporter, log) < 0.0) {
        table.addPending(rowName(c), "not measured: the exporter failed, see " + log);
        return;
    }
    const double bytes = fileBytes(meshPath);
    std::remove(meshPath.c_str());
    const std::string byteCount = std::to_string(static_cast<long long>(bytes));
    const std::vector<std::string> programs[] = {
        exporter,
        {BENCH_WRITE_BYTES_PROGRAM, byteCount, floorPath},
        {BENCH_WRITE_BYTES_PROGRAM, byteCount, floorPath, "durable"}};
    Samples samples;
    Samples durable;
    for (int i = 0; i < runsPerProgram; ++i) {
        double seconds[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int program = (i + k) % 3;
            seconds[program] = runSeconds(programs[program], log);
            std::remove(meshPath.c_str());
            std::remove(floorPath.c_str());
            if (seconds[program] < 0.0) {
                table.addPending(rowName(c), "not measured: a run failed, see " + log);
                return;
            }
        }
        samples.measured.push_back(seconds[0]);
        samples.floor.push_back(seconds[1]);
        durable.measured.push_back(seconds[0]);
        durable.floor.push_back(seconds[2]);
    }
    const long peakKib = peakResidentKib(exporter, stem);
    std::remove(meshPath.c_str());
    std::remove(log.c_str());
    BenchRow row;
    row.name = rowName(c);
    row.measured = formatSeconds(median(samples.measured));
    row.against = "process: write " + formatBytes(bytes);
    row.floor = formatSeconds(median(samples.floor));
    row.ratio = pairedRatio(samples);
    row.limit = processLimit;
    const double peakMiB = static_cast<double>(peakKib) / 1024.0;
    char peak[32];
    std::snprintf(peak, sizeof peak, "%.1f MiB", peakMiB);
    row.detail = "spawn to exit, sphere computed in the process, " +
                 std::to_string(runsPerProgram) + " runs each, interleaved; peak RSS " + peak;
    table.add(row);
    BenchRow kept;
    kept.name = rowName(c) + " durable";
    kept.measured = row.measured;
    kept.against = "the same, fdatasync, rename";
    kept.floor = formatSeconds(median(durable.floor));
    kept.ratio = pairedRatio(durable);
    kept.detail = "no target: the floor of an export that keeps its file, written back behind "
                  "the writes as the exporter does";
    table.add(kept);
    if (c.level == peakResidentLevel) {
        BenchRow memory;
        memory.name = rowName(c) + " peak RSS";
        memory.measured = peak;
        memory.against = "the streaming budget";
        char budget[32];
        std::snprintf(budget, sizeof budget, "%.0f MiB", peakResidentLimitMiB);
        memory.floor = budget;
        memory.ratio = peakMiB / peakResidentLimitMiB;
        memory.limit = 1.0;
        memory.detail = "one run under GNU time (%M)";
        table.add(memory);
    }
}

} // namespace

void addExportProcessRows(BenchTable& table) {
    for (const char* format : {"ply", "glb"}) {
        for (const bool smooth : {false, true}) {
            for (const int level : processLevels) {
                addRow(table, {format, smooth, level});
            }
        }
    }
}
