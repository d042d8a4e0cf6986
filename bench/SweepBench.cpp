// pitlark-cli's sweeps beside the barest loop that does the same sends and receives
// (BareSweep.cpp), both as processes of their own, interleaved in one run: wall time and peak
// memory of each, and their ratios. Stand-in servers on 127.13.0.0/16; loopback only.
//   20 silent servers, no retries: against the timeout itself (goal: within 1.05x)
//   20 refused ports: the time until all are reported, in alternating rounds of many runs, since a
//     run takes about a millisecond (goal: within 1.2x)
//   4,096 answering servers: against the bare loop (goal: within 1.5x), and with --concurrency 4096
//     against the machine's limit, a bare one-socket batched loop (BareLimitSweep.cpp, goal: 1.5x)
//   ping_ms with 4,096 echoes in flight, the engine in this process (goal: median at most 1 ms)
//   65,536 answering servers: with --concurrency 16384 against the machine's limit (goal: 1.5x,
//     every server up in every run); peak memory of --json against --jsonl (goal: at most 1.2x),
//     and of every format per server (goal: under 1 KiB), beside the bare loop's
//   pitlark-cli --version against a bare C++ program that prints a version (goal: 1.2x)
//   discover of 1,000 senders, in a namespace of its own (DiscoverBench.cpp)
// Usage: bench_sweep [--repetitions N] [--timeout SECONDS]
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/DiscoverBench.h"
#include "bench/PairedRuns.h"
#include "bench/Repetitions.h"
#include "sweep/Sweep.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

struct Outcome {
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// Runs argv with input on standard input and output to output (/dev/null by default); its wall
// time and peak memory.
Outcome Run(std::vector<std::string> argv, const std::string& input, const char* output = "/dev/null") {
    int in[2];
    if (pipe(in) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    Outcome o;
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        return o;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    for (size_t done = 0; done < input.size();) {
        const ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(in[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    o.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

pid_t StartSim(std::vector<std::string> argv) {
    argv.insert(argv.begin(), GAME_SERVER_SIM);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn(&pid, GAME_SERVER_SIM, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string Addresses(const std::string& prefix, int count, int firstOctet3 = 0) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(firstOctet3 + i / 256) + "." + std::to_string(i % 256) + "\n";
    return text;
}

struct Series {
    std::vector<double> seconds, peak;
    void Add(const Outcome& o) {
        seconds.push_back(o.seconds);
        peak.push_back(o.peakMiB);
    }
};

void Report(const char* name, const char* slug, const Series& ours, const Series& bare, const char* goal) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.seconds.size(); ++i)
        ratios.push_back(ours.seconds[i] / bare.seconds[i]);
    PrintRepeatedRatio(slug, ours.seconds, bare.seconds);
    std::printf("%-24s pitlark-cli %8.2f ms  bare %8.2f ms  ratio %.3fx (%.3f..%.3f)  peak %.1f MiB vs %.1f "
                "MiB (%.2fx)  goal: %s\n",
                name, Median(ours.seconds) * 1e3, Median(bare.seconds) * 1e3, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), Median(ours.peak), Median(bare.peak),
                Median(ours.peak) / Median(bare.peak), goal);
}
// How many lines of the file read "up".
size_t UpLines(const char* path) {
    size_t up = 0;
    if (FILE* f = std::fopen(path, "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, f))
            up += std::strcmp(line, "up\n") == 0;
        std::fclose(f);
    }
    return up;
}

// 65,536 answering servers with --concurrency 16384 beside the machine's limit, alternating; then
// runs that count the servers up, each of which must find all.
void ReportLimitAt65536(int repetitions, const std::string& timeoutText, const std::string& input) {
    const std::vector<std::string> cli = {PITLARK_CLI, "query",     "--quiet",   "--concurrency",
                                          "16384",     "--timeout", timeoutText, "--retries",
                                          "0",         "-"};
    const std::vector<std::string> limit = {
        BARE_LIMIT, std::to_string(static_cast<int>(std::stod(timeoutText) * 1000)), "16384"};
    Series ours, bare;
    for (int r = 0; r < repetitions; ++r) {
        if (r % 2 == 0) {
            ours.Add(Run(cli, input));
            bare.Add(Run(limit, input));
        } else {
            bare.Add(Run(limit, input));
            ours.Add(Run(cli, input));
        }
    }
    Report("65536 answering, c16384", "sweep-limit-65536", ours, bare, "within 1.5x of the machine's limit");
    const char* counted = "/tmp/pitlark-bench-sweep-65536.txt";
    size_t fewest = 65536;
    for (int r = 0; r < std::max(2, repetitions); ++r) {
        std::vector<std::string> argv = cli;
        argv[2] = "--format";
        argv.insert(argv.begin() + 3, "{status}");
        Run(argv, input, counted);
        fewest = std::min(fewest, UpLines(counted));
    }
    std::remove(counted);
    std::printf("%-24s fewest up in a run of pitlark-cli: %zu of 65536 (%s)\n", "", fewest,
                fewest == 65536 ? "all up, every run" : "REPLIES LOST");
}

// The output formats' peak memory over 65,536 answering servers: four stand-ins of 16,384
// addresses each, since one process may not hold 65,536 sockets.
void ReportFormatsAt65536(int repetitions, const std::string& timeoutText,
                          const std::vector<std::string>& bare) {
    std::vector<pid_t> sims;
    for (int quarter = 0; quarter < 4; ++quarter)
        sims.push_back(StartSim({"--range", "127.14." + std::to_string(quarter * 64) + ".0/18"}));
    usleep(1500000); // 65,536 sockets to open
    const std::string input = Addresses("127.14.", 65536, 0);
    ReportLimitAt65536(repetitions, timeoutText, input);
    const char* formats[] = {"--json", "--jsonl", "--csv", "--format", nullptr};
    std::vector<std::vector<double>> peaks(5);
    for (int r = 0; r < repetitions; ++r) {
        for (size_t f = 0; f < 5; ++f) {
            std::vector<std::string> argv = {PITLARK_CLI, "query",     "--timeout",
                                             timeoutText, "--retries", "1"};
            if (formats[f])
                argv.push_back(formats[f]);
            if (formats[f] && std::string(formats[f]) == "--format")
                argv.push_back("{address} {status} {players}");
            argv.push_back("-");
            const Outcome o = Run(argv, input);
            if (o.status != 0)
                std::printf("65536 answering %s: pitlark-cli exit status %d\n",
                            formats[f] ? formats[f] : "table", o.status);
            peaks[f].push_back(o.peakMiB);
        }
    }
    Series bareRuns;
    bareRuns.Add(Run(bare, input));
    for (pid_t pid : sims)
        kill(pid, SIGTERM);
    for (pid_t pid : sims)
        waitpid(pid, nullptr, 0);
    std::vector<double> ratios;
    for (int r = 0; r < repetitions; ++r)
        ratios.push_back(peaks[0][static_cast<size_t>(r)] / peaks[1][static_cast<size_t>(r)]);
    std::printf(
        "ratio sweep-65536-json-memory: %.2fx (spread %.2f-%.2fx, --json %.1f MiB, --jsonl %.1f MiB)  "
        "goal: at most 1.2x\n",
        Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()), Median(peaks[0]), Median(peaks[1]));
    const char* names[] = {"--json", "--jsonl", "--csv", "--format", "table"};
    std::printf("%-24s peak per server:", "65536 answering");
    for (size_t f = 0; f < 5; ++f)
        std::printf(" %s %.0f B", names[f], Median(peaks[f]) * 1024 * 1024 / 65536);
    std::printf("; bare loop %.1f MiB in all  goal: each under 1 KiB\n", Median(bareRuns.peak));
}
// One run of argv with input on standard input to its end; a status other than expected fails it.
PairedWork RunsTo(std::vector<std::string> argv, std::string input, int expected) {
    return [argv = std::move(argv), input = std::move(input), expected] {
        const Outcome o = Run(argv, input);
        return o.status == expected ? std::string()
                                    : argv[0] + " ended with status " + std::to_string(o.status);
    };
}

// Rounds for work of about a millisecond a run: many runs each, so that a round outlasts the noise.
PairedOptions ShortRunRounds() {
    PairedOptions options;
    options.rounds = 20;
    options.roundSeconds = 0.05;
    return options;
}

void ReportRefused(const std::vector<std::string>& cli, const std::vector<std::string>& bare,
                   const std::string& input) {
    // pitlark-cli says with status 1 that no server is up.
    PrintRatio("sweep-20-refused",
               MeasurePaired(RunsTo(cli, input, 1), RunsTo(bare, input, 0), ShortRunRounds()));
    std::printf("%-24s goal: pitlark-cli within 1.2x of the bare loop, each reporting all 20\n", "");
}

void ReportCliStart() {
    PrintRatio("cli-start", MeasurePaired(RunsTo({PITLARK_CLI, "--version"}, "", 0),
                                          RunsTo({BARE_VERSION}, "", 0), ShortRunRounds()));
    std::printf("%-24s goal: pitlark-cli --version within 1.2x of a bare C++ program's\n", "");
}
} // namespace

int main(int argc, char** argv) {
    const RepetitionOptions options = ReadRepetitionOptions(argc, argv, 5);
    const int repetitions = options.repetitions;
    const double timeout = options.timeout;
    signal(SIGPIPE, SIG_IGN);
    const pid_t silent = StartSim({"--range", "127.13.0.0/27", "--silent"});
    const pid_t answering = StartSim({"--range", "127.13.16.0/20"});
    usleep(500000); // the servers open their sockets

    const std::string silent20 = Addresses("127.13.", 20, 0);
    const std::string refused20 = Addresses("127.13.", 20, 1);
    const std::string answering4096 = Addresses("127.13.", 4096, 16);
    const std::string timeoutText = std::to_string(timeout);
    const std::string timeoutMs = std::to_string(static_cast<int>(timeout * 1000));
    const auto cli = [&](const std::string& retries) {
        return std::vector<std::string>{PITLARK_CLI, "query",     "--quiet", "--timeout",
                                        timeoutText, "--retries", retries,   "-"};
    };
    const std::vector<std::string> bare = {BARE_SWEEP, timeoutMs, "256"};
    std::vector<std::string> cli4096 = cli("0");
    cli4096.insert(cli4096.begin() + 3, {"--concurrency", "4096"});
    const std::vector<std::string> limit4096 = {BARE_LIMIT, timeoutMs, "4096"};

    // The engine alone, in this process, for the refused ports: no process start in the figure.
    std::vector<Endpoint> refusedTargets;
    for (int i = 0; i < 20; ++i)
        refusedTargets.push_back(Ipv4Endpoint(htonl((127u << 24) | (13u << 16) | (1u << 8) | i)));
    std::vector<double> engineRefused;
    std::vector<Endpoint> answeringTargets;
    for (std::uint32_t i = 0; i < 4096; ++i)
        answeringTargets.push_back(Ipv4Endpoint(htonl((127u << 24) | (13u << 16) | ((16u << 8) + i))));
    std::vector<double> pings;
    std::string pingError;
    Series silentCli, silentBare, upCli, upBare, limitCli, limitBare;
    for (int r = 0; r < repetitions; ++r) {
        silentCli.Add(Run(cli("0"), silent20));
        silentBare.Add(Run(bare, silent20));
        {
            SweepOptions o;
            o.timeout = std::chrono::milliseconds(static_cast<int>(timeout * 1000));
            o.retries = 0;
            CSweep sweep(o);
            const Clock::time_point start = Clock::now();
            sweep.Run(refusedTargets, [](const SweepResult&) {});
            engineRefused.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        const Outcome up = Run(cli("0"), answering4096);
        if (up.status != 0)
            std::printf("4096 answering: pitlark-cli exit status %d\n", up.status);
        upCli.Add(up);
        upBare.Add(Run(bare, answering4096));
        if (r % 2 == 0) {
            limitCli.Add(Run(cli4096, answering4096));
            limitBare.Add(Run(limit4096, answering4096));
        } else {
            limitBare.Add(Run(limit4096, answering4096));
            limitCli.Add(Run(cli4096, answering4096));
        }
        {
            SweepOptions o;
            o.timeout = std::chrono::milliseconds(static_cast<int>(timeout * 1000));
            o.retries = 0;
            o.concurrency = 4096;
            o.ping = true;
            CSweep sweep(o);
            sweep.Run(answeringTargets, [&](const SweepResult& result) {
                if (result.pingMs)
                    pings.push_back(*result.pingMs);
                else if (pingError.empty())
                    pingError = result.pingError.empty() ? result.error : result.pingError;
            });
        }
    }
    kill(silent, SIGTERM);
    kill(answering, SIGTERM);
    waitpid(silent, nullptr, 0);
    waitpid(answering, nullptr, 0);

    std::printf("%d repetitions, timeout %.2f s, medians; ratio spread min..max\n", repetitions, timeout);
    Report("20 silent, no retries", "sweep-20-silent", silentCli, silentBare,
           "within 1.05x of the bare loop's one timeout");
    std::printf("%-24s pitlark-cli against the timeout itself: %.4fx\n", "",
                Median(silentCli.seconds) / timeout);
    ReportRefused(cli("0"), bare, refused20);
    std::printf("%-24s the engine alone, in-process: %.3f ms\n", "20 refused ports",
                Median(engineRefused) * 1e3);
    Report("4096 answering", "sweep-4096-answering", upCli, upBare, "within 1.5x");
    Report("4096 answering, c4096", "sweep-limit-4096", limitCli, limitBare,
           "within 1.5x of the machine's limit");
    if (pings.empty()) {
        std::printf("%-24s ping_ms not measured (%s)\n", "4096 echoes in flight", pingError.c_str());
    } else {
        std::sort(pings.begin(), pings.end());
        std::printf(
            "%-24s ping_ms median %.3f ms, 90th percentile %.3f ms, of %zu  goal: median at most 1 ms\n",
            "4096 echoes in flight", pings[pings.size() / 2], pings[pings.size() * 9 / 10], pings.size());
    }
    ReportFormatsAt65536(repetitions, timeoutText, bare);
    ReportCliStart();
    RunDiscoverBench(repetitions, timeout);
    return 0;
}
