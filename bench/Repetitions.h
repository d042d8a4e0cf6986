#pragma once
// Whole-run benchmarks (a sweep, a refresh) repeated a few times: their options, the median, and
// the ratio line test.sh gathers, with min..max over the repetitions as its spread.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct RepetitionOptions {
    int repetitions;
    double timeout = 1.0; // seconds
};

// --repetitions N and --timeout SECONDS.
inline RepetitionOptions ReadRepetitionOptions(int argc, char** argv, int defaultRepetitions) {
    RepetitionOptions options{defaultRepetitions};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--repetitions") == 0)
            options.repetitions = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--timeout") == 0)
            options.timeout = std::atof(argv[i + 1]);
    }
    return options;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// "ratio NAME: 1.00x (spread 1.00-1.01x, program 1005.4 ms, bare 1004.5 ms)" from the seconds of
// each repetition of both sides; the ratios are taken repetition by repetition.
inline void PrintRepeatedRatio(const char* name, const std::vector<double>& program,
                               const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < bare.size(); ++i)
        ratios.push_back(program[i] / bare[i]);
    if (ratios.empty())
        return;
    std::printf("ratio %s: %.2fx (spread %.2f-%.2fx, program %.1f ms, bare %.1f ms)\n", name, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), Median(program) * 1e3, Median(bare) * 1e3);
}
