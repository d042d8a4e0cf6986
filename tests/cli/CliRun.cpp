#include "tests/cli/CliRun.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> CliRun::ErrLines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = err.find('\n', start);
        lines.push_back(err.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& input, std::chrono::milliseconds bound,
              const std::string& workingDir, int descriptorLimit, std::chrono::milliseconds interruptAfter) {
    CliRun run;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        return run;
    std::vector<std::string> argv0 = {PITLARK_CLI};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close_range(3, ~0u, 0); // what the test runner left open would count against a limit
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
            _exit(126);
        if (descriptorLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(descriptorLimit), static_cast<rlim_t>(descriptorLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        execve(PITLARK_CLI, argv.data(), environ);
        _exit(127);
    }
    const int spawned = pid > 0 ? 0 : -1;
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return run;
    }
    signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] ssize_t w = write(in[1], input.data(), input.size());
    close(in[1]);
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + bound;
    bool interrupted = interruptAfter.count() <= 0;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        int wait = static_cast<int>(left.count());
        if (!interrupted) {
            const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
                started + interruptAfter - std::chrono::steady_clock::now());
            if (until.count() <= 0) {
                kill(pid, SIGINT);
                interrupted = true;
            } else {
                wait = std::min(wait, static_cast<int>(until.count()));
            }
        }
        if (poll(fds, 2, wait) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0)
            close(p.fd);
    int status = 0;
    if (open > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return run;
    }
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CliRun RunCliOnTerminal(const std::vector<std::string>& args, unsigned short columns,
                        std::chrono::milliseconds bound) {
    CliRun run;
    std::vector<std::string> argv0 = {PITLARK_CLI};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execve(PITLARK_CLI, argv.data(), environ);
        _exit(127);
    }
    if (pid < 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) { // EIO once the program and its terminal's last user have gone
            ended = true;
            break;
        }
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    int status = 0;
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return run;
    }
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> ShownLines(const std::string& out) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        std::string& line = lines.back();
        if (out.compare(i, 3, "\033[K") == 0) {
            line.resize(std::min(line.size(), column));
            i += 2;
        } else if (out[i] == '\r') {
            column = 0;
        } else if (out[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            if (column < line.size())
                line[column] = out[i];
            else
                line += out[i];
            ++column;
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}
