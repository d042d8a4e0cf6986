// pitlark-cli under a small limit of open descriptors, in a network namespace of the test's own:
// the engine keeps enough queries in flight that a list of silent servers does not go one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "tests/cli/CliRun.h"
#include "tests/echo/Isolation.h"
#include "tools/RangeServer.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(CliIsolated, ADescriptorLimitOf32LeavesAtLeast16QueriesInFlight) {
    EXPECT_ISOLATED(
        IsolationOptions{},
        [] {
            ChildChecks checks;
            SimOptions sim;
            sim.range = "127.0.1.0/24";
            sim.silent = true;
            CRangeServer server(sim);
            std::string error;
            if (!server.Open(error))
                return SkipBecause("cannot serve 256 addresses: " + error);
            std::mutex lock;
            std::vector<Clock::time_point> queries;
            std::atomic<bool> stop{false};
            std::thread serving([&] {
                server.Serve([&] { return stop.load(); },
                             [&](const SimQuery&) {
                                 const std::lock_guard<std::mutex> hold(lock);
                                 queries.push_back(Clock::now());
                             });
            });
            std::string input;
            for (int i = 0; i < 256; ++i)
                input += "127.0.1." + std::to_string(i) + "\n";
            const Clock::time_point start = Clock::now();
            const CliRun run =
                RunCli({"query", "--quiet", "--timeout", "0.25", "--retries", "0", "-"}, input, 30s, {}, 32);
            const auto took = Clock::now() - start;
            stop = true;
            serving.join();
            checks.Equal("exit: none answers (" + run.err + ")", run.status, 1);
            checks.Equal("nothing on standard error", run.err, std::string());
            checks.True("256 silent servers at 0.25 s within 5 s", took < 5s);
            // A query is in flight for the timeout after it is sent; count the most sent in one timeout.
            std::sort(queries.begin(), queries.end());
            size_t most = 0;
            for (size_t i = 0, j = 0; i < queries.size(); ++i) {
                while (queries[i] - queries[j] >= 250ms)
                    ++j;
                most = std::max(most, i - j + 1);
            }
            checks.Equal("every server asked", queries.size(), size_t{256});
            checks.True("at least 16 in flight, saw " + std::to_string(most), most >= 16);
            return checks.Failures();
        },
        std::chrono::seconds(60));
}

} // namespace
