// The baseline: one query datagram and its reply straight over POSIX sockets, nothing else.
// Apart from QueryBench.cpp because the POSIX socket headers and the socket layer's cannot share a file.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/BenchAddress.h"

namespace {

void BareRoundTrip(benchmark::State& state) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kBenchServerPort);
    inet_pton(AF_INET, kBenchServerAddress, &to.sin_addr);
    timeval bound{2, 0};
    char buffer[1024];
    for (auto _ : state) {
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        ::sendto(fd, "anyt", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, nullptr, nullptr);
        ::close(fd);
        if (n <= 0) state.SkipWithError("no reply");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BareRoundTrip)->UseRealTime();

}  // namespace
