#include "bench/ProbeRuns.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench/BareDialogLayout.h"

#ifndef BENCH_PROBE_LIBRARY
#error "the build names the window probe's library"
#endif

extern char** environ;

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

ProbeAnswer RunWithProbe(const ProbeRun& run) {
    ProbeAnswer answer;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        answer.error = "no pipe";
        return answer;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "BENCH_PROBE_", 12) != 0)
            env.push_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + BENCH_PROBE_LIBRARY);
    env.push_back("BENCH_PROBE_FD=" + std::to_string(out[1]));
    env.insert(env.end(), run.env.begin(), run.env.end());
    std::vector<char*> envp, argv;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = run.argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], out[1]); // clears close-on-exec for the child
    if (!run.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
    pid_t pid = 0;
    answer.startedNs = MonotonicNs();
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        answer.error = "cannot start " + run.argv[0] + ": " + std::strerror(rc);
        return answer;
    }
    const long long deadline = answer.startedNs + static_cast<long long>(run.timeoutSeconds * 1e9);
    char buffer[256];
    for (;;) {
        const long long left = deadline - MonotonicNs();
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left / 1000000) + 1) == 0) {
            answer.error = run.argv[0] + " gave no answer in time";
            break;
        }
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        answer.line.append(buffer, static_cast<size_t>(n));
        if (answer.line.find('\n') != std::string::npos)
            break;
    }
    ::close(out[0]);
    if (!answer.error.empty())
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (answer.error.empty() && answer.line.empty())
        answer.error = run.argv[0] + " ended without an answer (status " + std::to_string(status) + ")";
    if (!answer.line.empty() && answer.line.back() == '\n')
        answer.line.pop_back();
    return answer;
}

std::string MakeWindowBenchFolder(const char* serverAddress) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pitlark-window-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    std::ofstream list(pattern + "/address.ini", std::ios::binary);
    list << "entry0=" << std::string(12, ' ')
         << (std::string(serverAddress) + std::string(17, ' ')).substr(0, 17) << std::string(36, ' ')
         << "0=Benchmark server  \r\n";
    if (!list.flush() || !WriteBareDialogDescription(BareDescriptionIn(pattern))) {
        RemoveWindowBenchFolder(pattern);
        return {};
    }
    return pattern;
}

void RemoveWindowBenchFolder(const std::string& folder) {
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

std::string BareDescriptionIn(const std::string& folder) {
    return folder + "/bare-dialog.txt";
}
