// The one table that icosphere_bench prints: every measurement beside the floor it is judged
// against, both taken in the same run, with their ratio and the target the ratio must meet.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Per-iteration times of one benchmark, in seconds, with the paired floor times.
struct Samples {
    std::vector<double> measured;
    std::vector<double> floor;
};

double median(std::vector<double> values);
// Wall-clock seconds that `work` takes, on the monotonic clock.
template <typename Work> double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// The median of measured / floor over the pairs: each pair ran back to back, so a pair shares
// whatever else the machine was doing at the time.
double pairedRatio(const Samples& samples);

struct BenchRow {
    std::string name;     // what was measured
    std::string measured; // its value, with unit
    std::string against;  // what it is compared with
    std::string floor;    // that value, with unit
    double ratio = 0.0;   // measured / floor; 0 when not measured
    double limit = 0.0;   // the ratio must stay at or below this; 0 when there is no target
    std::string detail;   // throughput or a note
};

class BenchTable {
public:
    void add(BenchRow row) { rows_.push_back(std::move(row)); }
    // A row whose measurement is not available in this build or on this machine.
    void addPending(const std::string& name, const std::string& reason);
    void print(std::ostream& out) const;
    // One line: how many targets were met and missed, and how many rows were not measured.
    std::string summary() const;

private:
    std::vector<BenchRow> rows_;
};

// Human-readable quantities: "12.3 ms", "1.25 GB/s", "3.4e+07".
std::string formatSeconds(double seconds);
std::string formatBytes(double bytes);
std::string formatRate(double perSecond, const char* unit);
