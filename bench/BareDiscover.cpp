// The barest broadcast discovery, with no project code, as the engine's baseline: one UDP socket
// with SO_BROADCAST and a large receive buffer, one "anyt" to BROADCAST:6971, then every datagram
// until the timeout on one epoll set, each sender (address and port) counted once.
// Usage: bench_bare_discover TIMEOUT_MS BROADCAST; prints the number of senders.
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::atoi(argv[1]));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(6971);
    if (inet_pton(AF_INET, argv[2], &to.sin_addr) != 1)
        return 2;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const int on = 1, size = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (sendto(fd, "anyt", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) != 4)
        return 3;
    const int ep = epoll_create1(0);
    epoll_event ev{};
    ev.events = EPOLLIN;
    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
    std::unordered_set<unsigned long long> senders;
    for (Clock::time_point now; (now = Clock::now()) < end;) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        epoll_event events[1];
        if (epoll_wait(ep, events, 1, static_cast<int>(wait)) <= 0)
            continue;
        for (;;) {
            char buffer[1025];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) < 0)
                break;
            senders.insert(static_cast<unsigned long long>(from.sin_addr.s_addr) << 16 | from.sin_port);
        }
    }
    std::printf("%zu\n", senders.size());
    return 0;
}
