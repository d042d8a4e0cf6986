// The machine's limit for a sweep, with no project code: one unconnected non-blocking UDP socket,
// its receive buffer forced to hold CONCURRENCY replies, "anyt" to each address (IPv4, port 6971,
// one a line on standard input) in sendmmsg batches while fewer than CONCURRENCY await a reply,
// replies taken in recvmmsg batches and counted once per address, each address given up
// TIMEOUT_MS after its send.
// Usage: bench_bare_limit TIMEOUT_MS CONCURRENCY < addresses; prints the number that answered.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

// Each pass of the main loop drops addresses whose time is up, tops up the sends, sleeps in poll
// until a reply or the oldest deadline, then drains the socket. The map of waiting addresses
// steers it: its size limits the sends, and removing an entry is what counts an answer. The
// deadlines stay in time order because the timeout is the same for all and the clock is read once
// a pass, so only the front is examined.
int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    using Clock = std::chrono::steady_clock;
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[1]));
    const size_t concurrency = static_cast<size_t>(std::atoi(argv[2]));
    std::vector<in_addr> targets;
    for (std::string line; std::getline(std::cin, line);) {
        in_addr a{};
        if (inet_pton(AF_INET, line.c_str(), &a) == 1)
            targets.push_back(a);
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    // Allows 2048 bytes per awaited reply, so a concurrency of 256 asks for 524288. SO_RCVBUFFORCE
    // can exceed the system's limit but needs privilege; the plain option is the fallback, and the
    // kernel caps it.
    const int bytes = static_cast<int>(concurrency * 2048);
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);

    constexpr size_t kBatch = 256;
    std::unordered_map<std::uint32_t, size_t> waiting; // address -> its place in targets
    waiting.reserve(concurrency * 2);
    std::deque<std::pair<Clock::time_point, std::uint32_t>> deadlines;
    std::vector<sockaddr_in> names(kBatch);
    std::vector<mmsghdr> messages(kBatch);
    std::vector<char> buffers(kBatch * 1025);
    std::vector<iovec> parts(kBatch);
    char query[] = "anyt";
    iovec out{query, 4};
    size_t next = 0, answered = 0;
    while (next < targets.size() || !waiting.empty()) {
        const Clock::time_point now = Clock::now();
        while (!deadlines.empty() && deadlines.front().first <= now) {
            // For an address no longer waiting this does nothing: a reply removes it from the map
            // but leaves its deadline queued.
            waiting.erase(deadlines.front().second);
            deadlines.pop_front();
        }
        while (next < targets.size() && waiting.size() < concurrency) {
            // With 1000 targets and a concurrency of 300, the batches are 256 and then 44, if all
            // are taken.
            const size_t n = std::min<size_t>({kBatch, targets.size() - next, concurrency - waiting.size()});
            for (size_t i = 0; i < n; ++i) {
                names[i] = sockaddr_in{};
                names[i].sin_family = AF_INET;
                names[i].sin_port = htons(6971);
                names[i].sin_addr = targets[next + i];
                messages[i] = mmsghdr{};
                messages[i].msg_hdr.msg_name = &names[i];
                messages[i].msg_hdr.msg_namelen = sizeof names[i];
                messages[i].msg_hdr.msg_iov = &out;
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int sent = sendmmsg(fd, messages.data(), static_cast<unsigned>(n), 0);
            if (sent <= 0)
                break;
            for (int i = 0; i < sent; ++i) {
                waiting.emplace(targets[next + i].s_addr, next + i);
                deadlines.emplace_back(now + timeout, targets[next + i].s_addr);
            }
            next += static_cast<size_t>(sent);
        }
        if (waiting.empty())
            continue;
        // Rounded up, since 0.4 ms cut to 0 would make poll return at once and spin. The floor of
        // 0 matters because a negative time makes poll wait without end.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadlines.front().first - now).count();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, wait))) <= 0)
            continue;
        for (;;) {
            for (size_t i = 0; i < kBatch; ++i) {
                parts[i] = iovec{buffers.data() + i * 1025, 1025};
                // recvmmsg writes lengths back and the send side uses the same arrays, so each
                // header is built anew.
                messages[i] = mmsghdr{};
                messages[i].msg_hdr.msg_name = &names[i];
                messages[i].msg_hdr.msg_namelen = sizeof names[i];
                messages[i].msg_hdr.msg_iov = &parts[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int n = recvmmsg(fd, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
            if (n <= 0)
                break;
            // The erase gives 1 for an awaited address and 0 for a repeated reply, which therefore
            // adds nothing.
            for (int i = 0; i < n; ++i)
                answered += names[i].sin_port == htons(6971) && waiting.erase(names[i].sin_addr.s_addr) > 0;
        }
    }
    std::printf("%zu\n", answered);
    return 0;
}
