// The barest single-threaded sweep, with no project code, as the engine's baseline: addresses
// from standard input (one a line, IPv4, port 6971), at most CONCURRENCY connected non-blocking
// UDP sockets on one epoll set, one "anyt" each, the first datagram or the deadline ends a server.
// Usage: bench_bare_sweep TIMEOUT_MS CONCURRENCY < addresses; prints the number that answered.
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[1]));
    const size_t concurrency = static_cast<size_t>(std::atoi(argv[2]));
    std::vector<in_addr> targets;
    for (std::string line; std::getline(std::cin, line);) {
        in_addr a{};
        if (inet_pton(AF_INET, line.c_str(), &a) == 1)
            targets.push_back(a);
    }
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, concurrency + 64);
    setrlimit(RLIMIT_NOFILE, &limit);

    using Clock = std::chrono::steady_clock;
    struct Slot {
        int fd = -1;
        Clock::time_point deadline;
    };
    std::vector<Slot> slots(concurrency);
    std::vector<size_t> free;
    for (size_t i = 0; i < concurrency; ++i)
        free.push_back(i);
    const int ep = epoll_create1(0);
    size_t next = 0, busy = 0, answered = 0;
    auto finish = [&](size_t s) {
        close(slots[s].fd);
        slots[s].fd = -1;
        free.push_back(s);
        --busy;
    };
    while (next < targets.size() || busy > 0) {
        const Clock::time_point now = Clock::now();
        while (!free.empty() && next < targets.size()) {
            const size_t s = free.back();
            free.pop_back();
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(6971);
            to.sin_addr = targets[next++];
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
            connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
            send(fd, "anyt", 4, 0);
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = s;
            epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
            slots[s] = {fd, now + timeout};
            ++busy;
        }
        Clock::duration wait = Clock::duration::max();
        for (size_t s = 0; s < concurrency; ++s) {
            if (slots[s].fd < 0)
                continue;
            if (slots[s].deadline <= now) {
                finish(s);
                continue;
            }
            wait = std::min(wait, slots[s].deadline - now);
        }
        if (busy == 0)
            continue;
        epoll_event events[256];
        const int n = epoll_wait(
            ep, events, 256, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        for (int i = 0; i < n; ++i) {
            const size_t s = events[i].data.u64;
            char buffer[1025];
            if (recv(slots[s].fd, buffer, sizeof buffer, 0) > 0)
                ++answered;
            finish(s);
        }
    }
    std::printf("%zu\n", answered);
    return 0;
}
