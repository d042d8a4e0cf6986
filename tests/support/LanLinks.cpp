#include "tests/support/LanLinks.h"

#include "tests/echo/Isolation.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Reads from fd into text until it holds mark, the pipe ends or bound passes.
bool ReadUntil(int fd, std::string& text, const std::string& mark, std::chrono::milliseconds bound) {
    const Clock::time_point until = Clock::now() + bound;
    while (mark.empty() || text.find(mark) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> out;
    for (std::string& a : args)
        out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

// Waits for pid at most bound; a child still running then is killed.
int WaitBounded(pid_t pid, std::chrono::milliseconds bound) {
    const Clock::time_point until = Clock::now() + bound;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

std::string RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds bound) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        std::vector<std::string> args = argv;
        execvp(args[0].c_str(), Argv(args).data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    ReadUntil(out[0], text, "", bound);
    close(out[0]);
    const int status = pid < 0 ? -1 : WaitBounded(pid, bound);
    if (status == 0)
        return {};
    std::string command;
    for (const std::string& a : argv)
        command += (command.empty() ? "" : " ") + a;
    return command + ": exit status " + std::to_string(status) + ": " + text;
}

CLanLinks::~CLanLinks() {
    for (Child& c : m_children) {
        if (c.pid > 0) {
            kill(c.pid, SIGTERM);
            WaitBounded(c.pid, std::chrono::seconds(5));
        }
        if (c.output >= 0)
            close(c.output);
    }
}

bool CLanLinks::Start(const std::vector<LanServer>& servers, std::string& error) {
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"ip", "link", "add", "br0", "type", "bridge"},
          {"ip", "addr", "add", "10.77.0.1/24", "brd", "+", "dev", "br0"},
          {"ip", "link", "set", "br0", "up"}}) {
        error = RunCommand(step);
        if (!error.empty())
            return m_notAllowed = step[2] == "add", false;
    }
    for (size_t i = 0; i < servers.size(); ++i)
        if (!StartServer(i, servers[i], error))
            return false;
    return true;
}

bool CLanLinks::StartServer(size_t number, const LanServer& server, std::string& error) {
    int ready[2], go[2], out[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return error = std::string("pipe: ") + std::strerror(errno), false;
    const pid_t pid = fork();
    if (pid < 0)
        return error = std::string("fork: ") + std::strerror(errno), false;
    if (pid == 0) {
        // Ends with the test, even one killed at its time limit.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A namespace of its own, then wait until the parent has moved the link's end into it.
        char byte = unshare(CLONE_NEWNET) == 0 ? 'y' : 'n';
        [[maybe_unused]] ssize_t w = write(ready[1], &byte, 1);
        if (byte != 'y' || read(go[0], &byte, 1) != 1)
            _exit(1);
        dup2(out[1], 1);
        dup2(out[1], 2);
        for (const std::vector<std::string>& step :
             {std::vector<std::string>{"ip", "link", "set", "lo", "up"},
              {"ip", "addr", "add", server.address + "/24", "brd", "+", "dev", "eth0"},
              {"ip", "link", "set", "eth0", "up"}}) {
            const std::string failed = RunCommand(step);
            if (!failed.empty()) {
                std::fprintf(stderr, "%s\n", failed.c_str());
                _exit(1);
            }
        }
        std::vector<std::string> args = {m_sim, "--bind-any"};
        args.insert(args.end(), server.args.begin(), server.args.end());
        execv(args[0].c_str(), Argv(args).data());
        _exit(127);
    }
    close(ready[1]);
    close(go[0]);
    close(out[1]);
    m_children.push_back({pid, out[0], {}});
    std::string answer;
    const bool unshared = ReadUntil(ready[0], answer, "y", std::chrono::seconds(5));
    close(ready[0]);
    if (!unshared) {
        close(go[1]);
        return error = "a server's namespace could not be made", false;
    }
    const std::string link = "lan" + std::to_string(number);
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"ip", "link", "add", link, "type", "veth", "peer", "name", "eth0", "netns",
                                   std::to_string(pid)},
          {"ip", "link", "set", link, "master", "br0"},
          {"ip", "link", "set", link, "up"}}) {
        error = RunCommand(step);
        if (!error.empty()) {
            m_notAllowed = step[2] == "add";
            close(go[1]);
            return false;
        }
    }
    [[maybe_unused]] ssize_t w = write(go[1], "g", 1);
    close(go[1]);
    Child& child = m_children.back();
    if (!ReadUntil(child.output, child.text, "listening on", std::chrono::seconds(10)))
        return error = "the server on " + server.address + " did not start: " + child.text, false;
    return true;
}

std::string StartLan(CLanLinks& lan, const std::vector<LanServer>& servers) {
    std::string error;
    if (lan.Start(servers, error))
        return {};
    return lan.NotAllowed() ? SkipBecause("no bridge or virtual links here: " + error) : error;
}

std::string CLanLinks::ServerOutput(size_t server, std::chrono::milliseconds bound) {
    Child& c = m_children.at(server);
    ReadUntil(c.output, c.text, "\n\x01", bound); // a mark never printed: read until bound
    return c.text;
}
