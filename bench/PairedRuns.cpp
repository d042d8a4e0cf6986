#include "bench/PairedRuns.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Seconds per run over count runs; negative with the error when a run fails.
double TimeRuns(const PairedWork& work, long count, std::string& error) {
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) {
        error = work();
        if (!error.empty())
            return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(count);
}

// Runs that fill a round: timed once the first runs have warmed caches and loaded what loads lazily.
long RunsPerRound(const PairedWork& work, double roundSeconds, std::string& error) {
    if (TimeRuns(work, 3, error) < 0)
        return 0;
    double each = TimeRuns(work, 3, error);
    if (each < 0)
        return 0;
    return std::clamp(static_cast<long>(roundSeconds / std::max(each, 1e-9)), 1L, 10000000L);
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}
} // namespace

bool ReadPairedOptions(int argc, char** argv, PairedOptions& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            options.rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--round-ms=", 11) == 0) {
            options.roundSeconds = std::max(1, std::atoi(argv[i] + 11)) / 1000.0;
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=N] [--round-ms=MS]\n", argv[0]);
            return false;
        }
    }
    return true;
}

PairedFigures MeasurePaired(const PairedWork& program, const PairedWork& bare, const PairedOptions& options) {
    PairedFigures f;
    const long programRuns = RunsPerRound(program, options.roundSeconds, f.error);
    const long bareRuns = programRuns ? RunsPerRound(bare, options.roundSeconds, f.error) : 0;
    if (!programRuns || !bareRuns)
        return f;
    std::vector<double> ratios, programTimes, bareTimes;
    for (int round = 0; round < options.rounds; ++round) {
        // Each side goes first in every other round, so neither always runs on a warmer machine.
        double p, b;
        if (round % 2 == 0) {
            p = TimeRuns(program, programRuns, f.error);
            b = p < 0 ? -1 : TimeRuns(bare, bareRuns, f.error);
        } else {
            b = TimeRuns(bare, bareRuns, f.error);
            p = b < 0 ? -1 : TimeRuns(program, programRuns, f.error);
        }
        if (p < 0 || b < 0)
            return f;
        ratios.push_back(p / b);
        programTimes.push_back(p);
        bareTimes.push_back(b);
    }
    f.ratio = Percentile(ratios, 0.5);
    f.low = Percentile(ratios, 0.1);
    f.high = Percentile(ratios, 0.9);
    f.programUs = Percentile(programTimes, 0.5) * 1e6;
    f.bareUs = Percentile(bareTimes, 0.5) * 1e6;
    return f;
}

double MedianMicroseconds(const PairedWork& work, const PairedOptions& options) {
    std::string error;
    const long runs = RunsPerRound(work, options.roundSeconds, error);
    if (!runs)
        return -1;
    std::vector<double> times;
    for (int round = 0; round < std::max(3, options.rounds / 3); ++round) {
        double t = TimeRuns(work, runs, error);
        if (t < 0)
            return -1;
        times.push_back(t);
    }
    return Percentile(times, 0.5) * 1e6;
}

std::string Microseconds(double us) {
    char text[32];
    std::snprintf(text, sizeof text, us >= 100 ? "%.0f us" : us >= 10 ? "%.1f us" : "%.2f us", us);
    return text;
}

void PrintRatio(const std::string& name, const PairedFigures& f) {
    if (!f.error.empty())
        std::printf("ratio %s: not measured (%s)\n", name.c_str(), f.error.c_str());
    else
        std::printf("ratio %s: %.2fx (spread %.2f-%.2fx, program %s, bare %s)\n", name.c_str(), f.ratio,
                    f.low, f.high, Microseconds(f.programUs).c_str(), Microseconds(f.bareUs).c_str());
    std::fflush(stdout);
}

void PrintAside(const std::string& what, const PairedFigures& f) {
    if (!f.error.empty())
        std::printf("%s: not measured (%s)\n", what.c_str(), f.error.c_str());
    else
        std::printf("%s: %.2fx (spread %.2f-%.2fx, program %s)\n", what.c_str(), f.ratio, f.low, f.high,
                    Microseconds(f.programUs).c_str());
    std::fflush(stdout);
}
