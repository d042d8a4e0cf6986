// pitlark-exporter beside pitlark-cli query: one /probe?list=1 scrape of 4,096 answering servers
// from a targets file against one query pass over the same list, interleaved in one run, and the
// exporter's memory when idle. The scrapes share one kept connection, as Prometheus's do. Stand-in
// servers on 127.21.16.0/20; loopback only.
//   export-4096: the scrape's time over the query's (goal: at most 1.1x)
// Usage: bench_export [--repetitions N (21: a scrape takes tens of milliseconds)] [--timeout SECONDS]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/Repetitions.h"
#include "tests/exporter/HttpClient.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* kExporterHost = "127.21.0.250";
constexpr int kExporterPort = 9791;
constexpr int kServers = 4096;

// Starts argv in folder dir with its standard input from input (or nothing) and its output to
// /dev/null; the environment's list places point into dir, so no list of the user's is read.
pid_t Start(std::vector<std::string> argv, const std::string& dir, const std::string& input = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir, "HOME=" + dir, "PATH=/usr/bin:/bin"};
    std::vector<char*> args, envp;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The servers a scrape's text has up.
size_t UpCount(const std::string& text) {
    size_t up = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        up += line.starts_with("krl_up{") && line.ends_with("} 1");
        at = end + 1;
    }
    return up;
}
} // namespace

int main(int argc, char** argv) {
    const RepetitionOptions options = ReadRepetitionOptions(argc, argv, 21);
    signal(SIGPIPE, SIG_IGN);
    char folder[] = "/tmp/bench-export-XXXXXX";
    if (!mkdtemp(folder))
        return std::perror("mkdtemp"), 1;
    const std::string dir = folder, targets = dir + "/targets";
    {
        std::ofstream out(targets);
        for (int i = 0; i < kServers; ++i)
            out << "127.21." << 16 + i / 256 << "." << i % 256 << "\n";
    }
    const std::string timeout = std::to_string(options.timeout);
    const pid_t servers = Start({GAME_SERVER_SIM, "--range", "127.21.16.0/20"}, dir);
    const pid_t exporter = Start({PITLARK_EXPORTER, "--web.listen-address",
                                  std::string(kExporterHost) + ":" + std::to_string(kExporterPort),
                                  "--targets-file", targets, "--timeout", timeout, "--retries", "0"},
                                 dir);
    const auto get = [](const std::string& path) {
        return HttpGet(kExporterHost, kExporterPort, path, {}, std::chrono::seconds(120));
    };
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        const auto r = get("/metrics");
        ready = r && r->status == 200;
        if (!ready)
            usleep(100000);
    }
    usleep(300000); // the stand-ins open their sockets
    const double idleMiB = ResidentMiB(exporter);

    std::vector<double> scrape, query, sweep;
    size_t lastUp = 0;
    // As Prometheus scrapes: one connection kept from scrape to scrape, a new one where it closed.
    std::optional<CHttpConnection> scraper;
    const auto scrapeList = [&]() -> std::optional<HttpReply> {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!scraper || !scraper->Connected())
                scraper.emplace(kExporterHost, kExporterPort);
            if (scraper->Send(GetRequest("/probe?list=1")))
                if (auto r = scraper->Read(std::chrono::seconds(120)))
                    return r;
            scraper.reset();
        }
        return std::nullopt;
    };
    const auto Scrape = [&] {
        const Clock::time_point start = Clock::now();
        const auto r = scrapeList();
        scrape.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        lastUp = r && r->status == 200 ? UpCount(r->body) : 0;
        // What the exporter itself counts: the sweep, with the text written as servers finish.
        const size_t at = r ? r->body.rfind("\nkrl_probe_duration_seconds ") : std::string::npos;
        if (at != std::string::npos)
            sweep.push_back(std::atof(r->body.c_str() + at + 28));
    };
    const auto Query = [&] {
        const Clock::time_point start = Clock::now();
        const int status = Wait(Start(
            {PITLARK_CLI, "query", "--quiet", "--timeout", timeout, "--retries", "0", "-"}, dir, targets));
        query.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0)
            std::printf("pitlark-cli query: exit status %d\n", status);
    };
    for (int r = 0; ready && r < options.repetitions; ++r) {
        // Each side first in every other round.
        if (r % 2 == 0)
            Scrape(), Query();
        else
            Query(), Scrape();
    }
    const double afterMiB = ResidentMiB(exporter);
    kill(exporter, SIGTERM);
    kill(servers, SIGTERM);
    Wait(exporter);
    Wait(servers);
    std::remove(targets.c_str());
    rmdir(folder);
    if (!ready) {
        std::printf("bench_export: the exporter did not answer on %s:%d\n", kExporterHost, kExporterPort);
        return 1;
    }
    std::printf("%d repetitions, timeout %.2f s, medians; ratio spread min..max\n", options.repetitions,
                options.timeout);
    PrintRepeatedRatio("export-4096", scrape, query);
    std::printf(
        "%-24s scrape %8.2f ms (the exporter's sweep %.2f ms)  query %8.2f ms  servers up in the last "
        "scrape: %zu of %d  goal: at most 1.1x\n",
        "4096 answering", Median(scrape) * 1e3, Median(sweep) * 1e3, Median(query) * 1e3, lastUp, kServers);
    std::printf("%-24s exporter idle %.1f MiB resident, %.1f MiB after the scrapes\n", "memory", idleMiB,
                afterMiB);
    return 0;
}
