#include "bench/DiscoverBench.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/Repetitions.h"
#include "sweep/Discovery.h"
#include "tests/echo/Isolation.h"
#include "tests/support/LanLinks.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kSenders = 1000;
constexpr const char* kBroadcast = "10.80.3.255";
// The fields are parted by the byte 0x01 (octal escapes end after three digits).
const char kReply[] = "KRL\0011\001LAN Bench\001Monza\0010\0013/8\0010\0015\0010\001y\0010\001T600";

// One socket hears the broadcast on every address; each query is answered from all the others,
// one per address of 10.80.4.0/22, as fast as they can send.
class CResponder {
public:
    bool Open(std::string& error) {
        for (int i = 0; i <= kSenders; ++i) {
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(6971);
            at.sin_addr.s_addr = i == 0 ? INADDR_ANY : htonl((10u << 24 | 80u << 16 | 4u << 8) + i);
            if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
                error =
                    "the responder cannot bind address " + std::to_string(i) + ": " + std::strerror(errno);
                return false;
            }
            m_fds.push_back(fd);
        }
        m_thread = std::thread([this] { Serve(); });
        return true;
    }
    ~CResponder() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_fds)
            close(fd);
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_fds[0], POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char query[64];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (recvfrom(m_fds[0], query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &length) < 0)
                continue;
            for (size_t i = 1; i < m_fds.size(); ++i)
                sendto(m_fds[i], kReply, sizeof kReply - 1, 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Outcome {
    double seconds = 0, peakMiB = 0;
    std::string output;
};

// Runs argv with its output read into the outcome; wall time and peak memory.
Outcome RunProgram(std::vector<std::string> argv) {
    Outcome o;
    int out[2];
    if (pipe(out) != 0)
        return o;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        o.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    o.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return o;
}

std::string Measure(int repetitions, double timeout) {
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"ip", "link", "add", "d0", "type", "veth", "peer", "name", "d1"},
          {"ip", "addr", "add", "10.80.0.1/22", "brd", "+", "dev", "d0"},
          {"ip", "link", "set", "d0", "up"},
          {"ip", "link", "set", "d1", "up"},
          {"ip", "route", "add", "local", "10.80.4.0/22", "dev", "lo"}}) {
        const std::string failed = RunCommand(step);
        if (!failed.empty())
            return SkipBecause("no virtual links here: " + failed);
    }
    CResponder responder;
    std::string error;
    if (!responder.Open(error))
        return error;
    const std::string timeoutText = std::to_string(timeout);
    const std::string timeoutMs = std::to_string(static_cast<int>(timeout * 1000));
    std::vector<double> engine, cli, bare, cliPeak, barePeak;
    size_t fewestEngine = kSenders, fewestCli = kSenders, fewestBare = kSenders;
    for (int r = 0; r < repetitions; ++r) {
        DiscoveryOptions o;
        o.sweep.timeout = std::chrono::milliseconds(static_cast<int>(timeout * 1000));
        o.sweep.retries = 0;
        o.broadcasts = {Ipv4Endpoint(inet_addr(kBroadcast))};
        CDiscovery discovery(o);
        size_t found = 0;
        const Clock::time_point start = Clock::now();
        discovery.Run([&](const DiscoveredServer& s) { found += s.result.status == SweepStatus::Up; });
        engine.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        fewestEngine = std::min(fewestEngine, found);

        const Outcome c = RunProgram({PITLARK_CLI, "discover", "--broadcast", kBroadcast, "--timeout",
                                      timeoutText, "--retries", "0", "--jsonl"});
        fewestCli =
            std::min(fewestCli, static_cast<size_t>(std::count(c.output.begin(), c.output.end(), '\n')));
        cli.push_back(c.seconds);
        cliPeak.push_back(c.peakMiB);
        const Outcome b = RunProgram({BARE_DISCOVER, timeoutMs, kBroadcast});
        fewestBare = std::min(fewestBare, static_cast<size_t>(std::atoi(b.output.c_str())));
        bare.push_back(b.seconds);
        barePeak.push_back(b.peakMiB);
    }
    const double longest = *std::max_element(engine.begin(), engine.end());
    PrintRepeatedRatio("discover-1000", cli, bare);
    const bool lost = fewestEngine < kSenders || fewestCli < kSenders;
    std::printf("%-24s engine pass %.1f ms at most for a %.0f ms timeout (%s the timeout + 100 ms)\n",
                "discover 1000 senders", longest * 1e3, timeout * 1e3,
                longest <= timeout + 0.1 ? "within" : "BEYOND");
    std::printf("%-24s fewest senders found in a pass: engine %zu, pitlark-cli %zu, bare %zu of %d (%s)\n",
                "", fewestEngine, fewestCli, fewestBare, kSenders, lost ? "REPLIES LOST" : "no reply lost");
    std::printf("%-24s pitlark-cli %.1f ms, peak %.1f MiB; bare %.1f ms, peak %.1f MiB\n", "",
                Median(cli) * 1e3, Median(cliPeak), Median(bare) * 1e3, Median(barePeak));
    std::fflush(stdout);
    return {};
}
} // namespace

void RunDiscoverBench(int repetitions, double timeoutSeconds) {
    std::fflush(stdout);
    const IsolatedResult r = RunIsolated(
        IsolationOptions{}, [&] { return Measure(repetitions, timeoutSeconds); },
        std::chrono::seconds(60 + static_cast<int>(repetitions * timeoutSeconds * 4)));
    if (r.skipped)
        std::printf("ratio discover-1000: not measured (%s)\n", r.text.c_str());
    else if (!r.text.empty())
        std::printf("ratio discover-1000: not measured (%s)\n", r.text.c_str());
}
