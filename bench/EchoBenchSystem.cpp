// What the echo benchmark needs from the system: a network namespace of its own and the system's
// ping tool, started with a fixed argument vector.
#include "bench/EchoBenchSystem.h"

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

double SystemPingAverageMs() {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>("ping"),
                    const_cast<char*>("-q"),
                    const_cast<char*>("-n"),
                    const_cast<char*>("-c"),
                    const_cast<char*>("20"),
                    const_cast<char*>("-i"),
                    const_cast<char*>("0.01"),
                    const_cast<char*>("-w"),
                    const_cast<char*>("5"),
                    const_cast<char*>("127.0.0.1"),
                    nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, "ping", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while (rc == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    if (rc != 0)
        return -1;
    ::waitpid(pid, nullptr, 0);
    // "rtt min/avg/max/mdev = 0.031/0.045/0.080/0.010 ms"
    auto at = text.find(" = ");
    double min = 0, avg = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, " = %lf/%lf", &min, &avg) != 2)
        return -1;
    return avg;
}

bool EnterOwnNetworkNamespace() {
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0 &&
              (ifr.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0);
    if (fd >= 0)
        ::close(fd);
    return up;
}
