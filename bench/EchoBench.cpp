// The round-trip measurement to 127.0.0.1: the time CIcmpEcho reports beside the one the system's
// ping tool reports in the same run, and the cost of one whole measurement (bind the socket
// library, load the ICMP service, look the address up, echo, release) beside a bare ICMP socket
// echo (open, echo, close). Runs in a network namespace of its own where it may, so that no name
// lookup leaves the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "echo/CIcmpEcho.h"
#include "bench/EchoBenchSystem.h"
#include "platform/icmp/EchoSocket.h"

namespace {
std::string IcmpStatusTextFor(CIcmpEcho& echo) {
    CString text;
    echo.GetStatusText(echo.GetErrorCode(), text);
    return text.str();
}

using Clock = std::chrono::steady_clock;

IPAddr LoopbackAddress() {
    const BYTE octets[4] = {127, 0, 0, 1};  // network byte order is memory order
    IPAddr a;
    std::memcpy(&a, octets, 4);
    return a;
}

struct Tally {
    double seconds = 0;
    double iterations = 0;
    double PerIteration() const { return iterations > 0 ? seconds / iterations : 0; }
};
Tally g_whole, g_bare;
double g_reportedMs = 0, g_reportedCount = 0;

void WholeMeasurement(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        CIcmpEcho echo;
        CPingResults results;
        DWORD count = echo.Ping("127.0.0.1", &results, 255);
        g_whole.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++g_whole.iterations;
        if (count != 1) {
            state.SkipWithError(("no reply: " + IcmpStatusTextFor(echo)).c_str());
            break;
        }
        g_reportedMs += results.m_dwRoundTripTime;
        ++g_reportedCount;
    }
}

void BareSocketEcho(benchmark::State& state) {
    char data[CIcmpEcho::kRequestDataSize] = {};
    char echoed[CIcmpEcho::kRequestDataSize];
    for (auto _ : state) {
        auto start = Clock::now();
        icmp::EchoSocket s;
        DWORD error = 0;
        if (!icmp::OpenEchoSocket(s, error)) {
            state.SkipWithError("no ICMP socket");
            break;
        }
        icmp::EchoAnswer a = icmp::ExchangeEcho(s, LoopbackAddress(), data, sizeof data, -1, 5000, echoed,
                                                sizeof echoed);
        icmp::CloseEchoSocket(s);
        g_bare.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++g_bare.iterations;
        if (a.status != IP_SUCCESS) {
            state.SkipWithError("no reply");
            break;
        }
    }
}

// The part of the whole measurement that is neither lookup nor echo.
void BindAndLoadOnly(benchmark::State& state) {
    for (auto _ : state) {
        CIcmpEcho echo;
        benchmark::DoNotOptimize(echo);
    }
}

BENCHMARK(WholeMeasurement)->UseRealTime();
BENCHMARK(BindAndLoadOnly)->UseRealTime();
BENCHMARK(BareSocketEcho)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("%s\n", EnterOwnNetworkNamespace() ? "in a network namespace of its own"
                                                   : "on the host's network (no namespace could be made)");
    double pingMs = SystemPingAverageMs();
    benchmark::RunSpecifiedBenchmarks();
    if (g_reportedCount > 0)
        std::printf("round trip that CIcmpEcho reports: %.3f ms mean over %.0f echoes (whole milliseconds)\n",
                    g_reportedMs / g_reportedCount, g_reportedCount);
    if (pingMs >= 0)
        std::printf("round trip that the system's ping tool reports: %.3f ms mean over 20 echoes\n", pingMs);
    else
        std::printf("the system's ping tool could not be run\n");
    if (g_whole.iterations > 0 && g_bare.iterations > 0)
        std::printf("whole measurement / bare socket echo: %.2f x (%.1f us against %.1f us)\n",
                    g_whole.PerIteration() / g_bare.PerIteration(), g_whole.PerIteration() * 1e6,
                    g_bare.PerIteration() * 1e6);
    return 0;
}
