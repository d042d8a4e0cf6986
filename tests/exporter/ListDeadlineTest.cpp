// A list probe within the scrape's one deadline, against silent ports on 127.21.32.0/22 and 127.21.40.0/24
// that read nothing: every server queried at once where the concurrency allows, the rest marked silent with
// the reason, and the answer before the scrape gives up.
#include <gtest/gtest.h>

#include <memory>

#include "exporter/ProbeHandler.h"
#include "tests/exporter/HttpClient.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<KnownTarget> SilentTargets(int third, int count,
                                       std::vector<std::unique_ptr<CSilentUdpPort>>& ports) {
    std::vector<KnownTarget> targets;
    for (int i = 0; i < count; ++i) {
        KnownTarget t;
        t.address = "127.21." + std::to_string(third + i / 256) + "." + std::to_string(i % 256);
        ports.push_back(std::make_unique<CSilentUdpPort>(t.address, 6971));
        EXPECT_TRUE(ports.back()->Open()) << t.address;
        std::string error;
        EXPECT_TRUE(ParseTargetAddress(t.address, t.endpoint, error)) << error;
        targets.push_back(t);
    }
    return targets;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ListDeadline, ThousandsOfSilentServersAreAnsweredBeforeTheScrapeGivesUp) {
    std::vector<std::unique_ptr<CSilentUdpPort>> ports;
    const std::vector<KnownTarget> targets = SilentTargets(32, 1024, ports);
    CSelfMetrics metrics("test", 0);
    ProbeSettings settings;
    settings.timeout = 10s;
    settings.retries = 1;
    CProbeHandler handler(settings, targets, nullptr, metrics);
    const Clock::time_point start = Clock::now();
    const HttpAnswer a = handler.Probe({std::nullopt, "1", "2"});
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("/probe?list=1 of 1,024 silent servers with a 2 s scrape timeout: %.3f s\n", took);
    ASSERT_EQ(a.status, 200) << a.body.substr(0, 400);
    EXPECT_EQ(Count(a.body, "krl_up{"), 1024u);
    EXPECT_EQ(Count(a.body, "\"} 0\n"), 1024u);
    EXPECT_EQ(Count(a.body, "krl_status{address="), 1024u);
    EXPECT_EQ(Count(a.body, "status=\"silent\"} 1\n"), 1024u);
    EXPECT_LT(took, 2.0); // the scrape's own timeout: Prometheus drops a later answer
}

TEST(ListDeadline, ServersBeyondTheConcurrencyAreMarkedWithTheReason) {
    std::vector<std::unique_ptr<CSilentUdpPort>> ports;
    const std::vector<KnownTarget> targets = SilentTargets(40, 6, ports);
    CSelfMetrics metrics("test", 0);
    ProbeSettings settings;
    settings.retries = 0;
    settings.listConcurrency = 4;
    CProbeHandler handler(settings, targets, nullptr, metrics);
    const HttpAnswer a = handler.Probe({std::nullopt, "1", "0.6"}); // 300 ms for all six
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(Count(a.body, "status=\"silent\"} 1\n"), 6u) << a.body;
    EXPECT_EQ(Count(a.body, ": silent, not queried within the scrape's deadline\n"), 2u) << a.body;
    EXPECT_NE(a.body.find("\n# 127.21.40.5: silent, not queried within the scrape's deadline\n"),
              std::string::npos)
        << a.body;
}
} // namespace
