/*
 * Reduces paired timings to medians and ratios, and lays the finished rows out as one aligned
 * table with a line of totals. Callers format their figures with the helpers at the end, add rows,
 * and print once all rows are in, since the column widths depend on them. A ratio of 0 or less
 * stands for "not measured" throughout, and a limit of 0 for "no target".
 */
#include "BenchTable.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

// Works on its own copy because nth_element reorders it. For {4, 1, 3, 2} the middle index is 2,
// the upper value 3 and the largest before it 2, giving 2.5.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) {
        return upper;
    }
    return (*std::max_element(values.begin(), values.begin() + middle) + upper) / 2.0;
}

// A floor of 0 drops its pair, and no pairs give 0. Measured {2, 9, 4} over floor {1, 3, 4} gives
// 2, 3 and 1, so the result is 2; dividing the medians would give 1.33.
double pairedRatio(const Samples& samples) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < samples.measured.size() && i < samples.floor.size(); ++i) {
        if (samples.floor[i] > 0.0) {
            ratios.push_back(samples.measured[i] / samples.floor[i]);
        }
    }
    return median(ratios);
}

void BenchTable::addPending(const std::string& name, const std::string& reason) {
    BenchRow row;
    row.name = name;
    row.measured = "-";
    row.floor = "-";
    row.detail = reason;
    add(row);
}

namespace {

std::string ratioText(const BenchRow& row) {
    if (row.ratio <= 0.0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", row.ratio);
    return text;
}

std::string targetText(const BenchRow& row) {
    if (row.limit <= 0.0) {
        return "";
    }
    char text[32];
    // The verdict uses the unrounded ratio: 1.504 against 1.5 prints as 1.50 and still reads
    // MISSED.
    const char* verdict = row.ratio <= 0.0 ? "" : row.ratio <= row.limit ? " ok" : " MISSED";
    std::snprintf(text, sizeof text, "<= %.2f%s", row.limit, verdict);
    return text;
}

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

} // namespace

void BenchTable::print(std::ostream& out) const {
    const char* headers[] = {"Measurement", "Time", "Against", "Time", "Ratio", "Target"};
    std::vector<std::vector<std::string>> cells;
    for (const BenchRow& row : rows_) {
        // Seven cells in the order of the headers; the last, the detail, is left out of the widths
        // and printed unpadded.
        cells.push_back({row.name, row.measured, row.against, row.floor, ratioText(row),
                         targetText(row), row.detail});
    }
    std::size_t widths[6];
    for (std::size_t c = 0; c < 6; ++c) {
        widths[c] = std::string(headers[c]).size();
        for (const auto& line : cells) {
            widths[c] = std::max(widths[c], line[c].size());
        }
        widths[c] += 2;
    }
    std::string header;
    for (std::size_t c = 0; c < 6; ++c) {
        header += padded(headers[c], widths[c]);
    }
    out << header << "Detail\n";
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < 6; ++c) {
            text += padded(line[c], widths[c]);
        }
        out << text << line[6] << "\n";
    }
    out.flush();
}

std::string BenchTable::summary() const {
    int met = 0;
    int missed = 0;
    int pending = 0;
    for (const BenchRow& row : rows_) {
        // Tested before the limit, so an unmeasured row cannot count as met. A measured row
        // without a target is counted nowhere.
        if (row.ratio <= 0.0) {
            ++pending;
        } else if (row.limit > 0.0) {
            ++(row.ratio <= row.limit ? met : missed);
        }
    }
    return "Targets met: " + std::to_string(met) + ", missed: " + std::to_string(missed) +
           "; rows not measured: " + std::to_string(pending) + ".";
}

std::string formatSeconds(double seconds) {
    char text[32];
    // Negative values, which differences of timings can give, also land here: -0.00002 prints as
    // -20000.0 ns.
    if (seconds < 1e-6) {
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    } else if (seconds < 1e-3) {
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    } else if (seconds < 1.0) {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    }
    return text;
}

std::string formatBytes(double bytes) {
    char text[32];
    if (bytes < 1024.0 * 1024.0) {
        std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    }
    return text;
}

// The caller scales the value to the unit; three significant digits turn 1234 into 1.23e+03.
std::string formatRate(double perSecond, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3g %s/s", perSecond, unit);
    return text;
}
