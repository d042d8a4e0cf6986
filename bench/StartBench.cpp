// Start-up: from starting the process until its window has painted for the first time, and the
// memory it holds then (resident set), for the program itself (pitlark, reading address.ini and
// building its main window) beside the bare Qt dialog with the same widgets (bench_bare_dialog,
// reading the same address.ini), in alternating rounds, each a new process. Both sides start with
// the same window probe loaded, which reports the first paint and ends the process.
// Usage: bench_start [--rounds=N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchAddress.h"
#include "bench/ProbeRuns.h"
#include "bench/Repetitions.h"

#ifndef PITLARK_APP
#error "the build names the program"
#endif
#ifndef BARE_DIALOG
#error "the build names the bare dialog"
#endif

namespace {
struct Painted {
    double ms = 0;
    double residentMb = 0;
};

bool RunOnce(const ProbeRun& run, Painted& painted, std::string& error) {
    const ProbeAnswer answer = RunWithProbe(run);
    long long paintedNs = 0;
    long residentKb = 0;
    if (!answer.error.empty()) {
        error = answer.error;
        return false;
    }
    if (std::sscanf(answer.line.c_str(), "painted %lld %ld", &paintedNs, &residentKb) != 2) {
        error = "the probe said: " + answer.line;
        return false;
    }
    painted.ms = static_cast<double>(paintedNs - answer.startedNs) / 1e6;
    painted.residentMb = static_cast<double>(residentKb) / 1024;
    return true;
}

void PrintRatio(const char* name, const std::vector<double>& program, const std::vector<double>& bare,
                const char* unit) {
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size(); ++i)
        ratios.push_back(program[i] / bare[i]);
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double f) {
        return ratios[static_cast<size_t>(f * static_cast<double>(ratios.size() - 1) + 0.5)];
    };
    std::printf("ratio %s: %.2fx (spread %.2f-%.2fx, program %.1f %s, bare %.1f %s)\n", name, Median(ratios),
                at(0.1), at(0.9), Median(program), unit, Median(bare), unit);
}
} // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=N]\n", argv[0]);
            return 2;
        }
    }
    const std::string folder = MakeWindowBenchFolder(kBenchServerAddress);
    if (folder.empty()) {
        std::printf("ratio start: not measured (no temporary folder)\n");
        return 1;
    }
    std::vector<std::string> env = {"BENCH_PROBE_MODE=first-paint"};
    if (!std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    const ProbeRun program{{PITLARK_APP}, folder, env, 30};
    const ProbeRun bare{{BARE_DIALOG, BareDescriptionIn(folder)}, folder, env, 30};

    std::vector<double> programMs, bareMs, programMb, bareMb;
    std::string error;
    // One start of each first, so that neither side's first round meets files not yet cached.
    Painted warm;
    bool ok = RunOnce(program, warm, error) && RunOnce(bare, warm, error);
    for (int round = 0; ok && round < rounds; ++round) {
        Painted p, b;
        ok = round % 2 == 0 ? RunOnce(program, p, error) && RunOnce(bare, b, error)
                            : RunOnce(bare, b, error) && RunOnce(program, p, error);
        if (!ok)
            break;
        programMs.push_back(p.ms);
        bareMs.push_back(b.ms);
        programMb.push_back(p.residentMb);
        bareMb.push_back(b.residentMb);
    }
    RemoveWindowBenchFolder(folder);
    if (!ok) {
        std::printf("ratio start: not measured (%s)\nratio start-rss: not measured\n", error.c_str());
        return 1;
    }
    PrintRatio("start", programMs, bareMs, "ms");
    PrintRatio("start-rss", programMb, bareMb, "MB");
    return 0;
}
