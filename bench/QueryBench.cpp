// The status query against the stand-in server on loopback, next to a bare POSIX round trip
// (BareRoundTrip.cpp) in the same run; and the decoder's cost per reply, next to a plain scan of the
// same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "bench/BenchAddress.h"
#include "platform/windowing/CWnd.h"
#include "query/ReplyDecoder.h"
#include "query/StatusQuery.h"
#include "tools/SimRunner.h"

namespace {

void QueryServer(benchmark::State& state) {
    CWnd statusLine;  // no window: the status text goes nowhere
    for (auto _ : state) {
        CString reply = SendStatusQuery(kBenchServerAddress, 2, statusLine);
        if (reply == kNoReplyText) state.SkipWithError("no reply");
        benchmark::DoNotOptimize(reply);
    }
}

const CString& TypicalReply() {
    static const CString reply(BuildSimReply(SimOptions{}));
    return reply;
}

void ScanReply(benchmark::State& state) {
    for (auto _ : state) {
        CString copy = TypicalReply();
        benchmark::DoNotOptimize(std::count(copy.str().begin(), copy.str().end(), kFieldSeparator));
    }
}

void DecodeReply(benchmark::State& state) {
    for (auto _ : state) {
        int fields = 0;
        DecodeReplyFields(TypicalReply(), [&](ReplyField, const CString& text) { fields += text.GetLength(); });
        benchmark::DoNotOptimize(fields);
    }
}

BENCHMARK(QueryServer)->UseRealTime();
BENCHMARK(ScanReply);
BENCHMARK(DecodeReply);

// Collects each benchmark's time per iteration so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the mean, reported after the single runs, is the one kept.
        for (const Run& r : runs)
            if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean"))
                m_times[r.run_name.str()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* what, const std::string& measured, const std::string& baseline) const {
        auto m = m_times.find(measured), b = m_times.find(baseline);
        if (m == m_times.end() || b == m_times.end() || b->second <= 0) {
            std::printf("%s: not measured\n", what);
            return;
        }
        std::printf("%s: %.2f x (%.0f ns against %.0f ns)\n", what, m->second / b->second, m->second, b->second);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ws::WSADATA data{};
    if (ws::WSAStartup(MAKEWORD_WS(1, 1), &data) != 0) return 1;
    SimOptions options;
    options.address = kBenchServerAddress;
    options.port = kBenchServerPort;
    CSimRunner server(options);
    if (!server.IsOpen()) {
        std::fprintf(stderr, "stand-in server: %s\n", server.Error().c_str());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("QueryServer / bare round trip", "QueryServer/real_time", "BareRoundTrip/real_time");
    reporter.PrintRatio("DecodeReply / scan of the same reply", "DecodeReply", "ScanReply");
    ws::WSACleanup();
    return 0;
}
