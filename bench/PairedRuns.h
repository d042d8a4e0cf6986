#pragma once
// Measures the program's path and the barest code that does the same work in alternating rounds of
// one run, so that load on the machine falls on both alike, and prints their ratio as
//   ratio NAME: 1.07x (spread 1.02-1.15x, program 71 us, bare 66 us)
// The ratio is the median of the rounds' ratios, the spread their 10th to 90th percentile, the times
// the median time of one run of each side.
#include <functional>
#include <string>

struct PairedOptions {
    int rounds = 30;
    double roundSeconds = 0.02; // each side, each round
};
// --rounds=N and --round-ms=N; anything else is refused with a usage line.
bool ReadPairedOptions(int argc, char** argv, PairedOptions& options);

struct PairedFigures {
    std::string error; // empty when measured
    double ratio = 0, low = 0, high = 0;
    double programUs = 0, bareUs = 0;
};

// One run of the work: an empty text, or what went wrong (which ends the measurement).
using PairedWork = std::function<std::string()>;
PairedFigures MeasurePaired(const PairedWork& program, const PairedWork& bare, const PairedOptions& options);

// Median time of one run, in microseconds, for a figure printed beside a ratio; negative on failure.
double MedianMicroseconds(const PairedWork& work, const PairedOptions& options);

// "71 us", "6.5 us", "0.42 us".
std::string Microseconds(double us);
// Prints the ratio line, or "ratio NAME: not measured (why)".
void PrintRatio(const std::string& name, const PairedFigures& figures);
// A further figure of the same benchmark, "what: 2.58x (spread ..., program ...)": not a ratio line.
void PrintAside(const std::string& what, const PairedFigures& figures);
