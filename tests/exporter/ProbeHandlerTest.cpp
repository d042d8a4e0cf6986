// /probe's rules and probes as values, against stand-in servers on 127.21.0.0/24: known targets,
// the order of the checks, the probes-at-once bound, the scrape's timeout, the list's labels.
#include <gtest/gtest.h>

#include <thread>

#include "exporter/ProbeHandler.h"
#include "platform/socket/Winsock.h"
#include "tests/support/StandInFixture.h"
#include "tools/SimRunner.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

KnownTarget Target(const std::string& address) {
    KnownTarget t;
    t.address = address;
    std::string error;
    EXPECT_TRUE(ParseTargetAddress(address, t.endpoint, error)) << error;
    return t;
}

class FakeList : public ITargetSource {
public:
    bool Read(std::vector<KnownTarget>& targets, std::string& error) override {
        if (!failure.empty())
            return error = failure, false;
        targets = entries;
        return true;
    }
    std::vector<KnownTarget> entries;
    std::string failure;
};

class ProbeHandler : public StandInFixture {
protected:
    static ProbeSettings Quick() {
        ProbeSettings s;
        s.timeout = 500ms;
        s.retries = 0;
        return s;
    }
    static ProbeRequest ForTarget(const std::string& target) { return {target, std::nullopt, std::nullopt}; }

    CSelfMetrics m_metrics{"test", 0};
};

TEST_F(ProbeHandler, AKnownTargetIsProbedAtTheRequest) {
    Serve("127.21.0.1");
    CProbeHandler handler(Quick(), {Target("127.21.0.1")}, nullptr, m_metrics);
    const HttpAnswer a = handler.Probe(ForTarget("127.21.0.1"));
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.contentType, "text/plain; version=0.0.4; charset=utf-8");
    EXPECT_NE(a.body.find("\nkrl_up 1\n"), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("\nkrl_players 3\n"), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("\nkrl_max_players 8\n"), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("krl_server_info{host=\"Pitlark Test Server\",track=\"Monza\""), std::string::npos);
    EXPECT_TRUE(m_servers[0]->WaitForQueries(1, 1s));
    EXPECT_NE(m_metrics.Render().find("krl_exporter_probes_total{result=\"up\"} 1\n"), std::string::npos);
}

TEST_F(ProbeHandler, RequestsThatAreNotProbesAreRefusedWithOneLineNamingWhy) {
    FakeList list;
    list.entries = {Target("127.21.0.5")};
    CProbeHandler handler(Quick(), {Target("127.21.0.1")}, &list, m_metrics);
    const struct {
        ProbeRequest request;
        int status;
        std::string reason; // a part of the one line
    } cases[] = {
        // Not an address is said first, whether or not it would be known.
        {ForTarget("game.example"), 400, "target \"game.example\" is not an address"},
        {ForTarget("127.21.0.1:0"), 400, "127.21.0.1:0"},
        {ForTarget("bad\nline\r"), 400, "bad\\x0aline\\x0d"},
        {ForTarget("127.21.0.9"), 403, "target 127.21.0.9 is not a known target"},
        {ForTarget("127.21.0.1:7000"), 403, "127.21.0.1:7000"},
        {{std::nullopt, std::nullopt, std::nullopt}, 400, "give either target=ADDRESS or list=1"},
        {{"127.21.0.1", "1", std::nullopt}, 400, "give either"},
        {{std::nullopt, "yes", std::nullopt}, 400, "list=yes"},
        {{"127.21.0.1", std::nullopt, "soon"}, 400, "X-Prometheus-Scrape-Timeout-Seconds \"soon\""},
        {{"127.21.0.1", std::nullopt, "-3"}, 400, "not a number of seconds above 0"},
    };
    for (const auto& c : cases) {
        const HttpAnswer a = handler.Probe(c.request);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_NE(a.body.find(c.reason), std::string::npos) << a.body;
        EXPECT_EQ(a.body.find('\n'), a.body.size() - 1) << a.body;
    }
    const std::string metrics = m_metrics.Render();
    EXPECT_NE(metrics.find("{result=\"forbidden\"} 2\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("{result=\"bad-target\"} 3\n"), std::string::npos) << metrics;
}

TEST_F(ProbeHandler, TheListsEntriesAreKnownAndAnyTargetOnlyWhenAllowed) {
    FakeList list;
    list.entries = {Target("127.21.0.5")};
    CProbeHandler handler(Quick(), {}, &list, m_metrics);
    EXPECT_EQ(handler.Probe(ForTarget("127.21.0.5")).status, 200);
    EXPECT_EQ(handler.Probe(ForTarget("127.21.0.6")).status, 403);

    ProbeSettings any = Quick();
    any.allowAnyTarget = true;
    CProbeHandler open(any, {}, nullptr, m_metrics);
    const HttpAnswer a = open.Probe(ForTarget("127.21.0.6:7001")); // nothing listens there
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_NE(a.body.find("\nkrl_up 0\n"), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("krl_status{status=\"refused\"} 1\n"), std::string::npos) << a.body;
    EXPECT_EQ(a.body.find("krl_players"), std::string::npos) << a.body;
}

TEST_F(ProbeHandler, TheListSweepLabelsEachServerAndSaysWhenTheListDoesNotRead) {
    Serve("127.21.0.11");
    SimOptions silent;
    silent.silent = true;
    Serve("127.21.0.12", silent);
    FakeList list;
    KnownTarget entry = Target("127.21.0.11");
    entry.entry = 0;
    entry.description = "Caf\xe9 \"corner\"";
    list.entries = {entry};
    CProbeHandler handler(Quick(), {Target("127.21.0.12"), Target("127.21.0.11:6971")}, &list, m_metrics);
    HttpAnswer a = handler.Probe({std::nullopt, "1", std::nullopt});
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_NE(
        a.body.find(
            "krl_up{address=\"127.21.0.11\",entry=\"0\",description=\"Caf\xc3\xa9 \\\"corner\\\"\"} 1\n"),
        std::string::npos)
        << a.body;
    EXPECT_NE(a.body.find("krl_up{address=\"127.21.0.12\"} 0\n"), std::string::npos) << a.body;
    EXPECT_EQ(a.body.find("127.21.0.11:6971"), std::string::npos) << "one series per server";

    list.failure = "address.ini: permission denied";
    a = handler.Probe({std::nullopt, "1", std::nullopt});
    EXPECT_EQ(a.status, 500);
    EXPECT_NE(a.body.find("address.ini: permission denied"), std::string::npos) << a.body;

    // Without list entries the given targets alone, a repeated one still once.
    CProbeHandler given(Quick(), {Target("127.21.0.12"), Target("127.21.0.12:6971")}, nullptr, m_metrics);
    a = given.Probe({std::nullopt, "1", std::nullopt});
    ASSERT_EQ(a.status, 200) << a.body;
    const size_t first = a.body.find("krl_up{address=\"127.21.0.12\"} 0\n");
    EXPECT_NE(first, std::string::npos) << a.body;
    EXPECT_EQ(a.body.find("krl_up{", first + 1), std::string::npos) << a.body;
}

TEST_F(ProbeHandler, ProbesBeyondTheConcurrencyAreAnswered503) {
    Serve("127.21.0.21");
    SimOptions silent;
    silent.silent = true;
    Serve("127.21.0.22", silent);
    ProbeSettings one = Quick();
    one.timeout = 3s;
    one.concurrency = 1;
    CProbeHandler handler(one, {Target("127.21.0.21"), Target("127.21.0.22")}, nullptr, m_metrics);
    // Two at once: whichever takes the one place waits the silent server's 3 s, the other is refused.
    HttpAnswer answers[2];
    std::thread first([&] { answers[0] = handler.Probe(ForTarget("127.21.0.22")); });
    std::thread second([&] { answers[1] = handler.Probe(ForTarget("127.21.0.22")); });
    first.join();
    second.join();
    const HttpAnswer& done = answers[0].status == 200 ? answers[0] : answers[1];
    const HttpAnswer& refused = answers[0].status == 200 ? answers[1] : answers[0];
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_NE(done.body.find("\nkrl_up 0\n"), std::string::npos) << done.body;
    EXPECT_EQ(refused.status, 503) << refused.body;
    EXPECT_NE(refused.body.find("at most 1 (--concurrency)"), std::string::npos) << refused.body;
    EXPECT_EQ(handler.Probe(ForTarget("127.21.0.21")).status, 200) << "the place is free again";
    EXPECT_NE(m_metrics.Render().find("{result=\"busy\"} 1\n"), std::string::npos);
}

TEST_F(ProbeHandler, AScrapeTimeoutShorterThanTheTimeoutBoundsTheQuery) {
    SimOptions slow;
    slow.delayMs = 1200;
    Serve("127.21.0.31", slow);
    ProbeSettings patient = Quick();
    patient.timeout = 5s;
    CProbeHandler handler(patient, {Target("127.21.0.31")}, nullptr, m_metrics);
    // 0.7 s for a reply that takes 1.2 s: silent.
    HttpAnswer a = handler.Probe({"127.21.0.31", std::nullopt, "1.2"});
    EXPECT_NE(a.body.find("\nkrl_up 0\n"), std::string::npos) << a.body;
    // The stand-in answers one query at a time, so this one's reply comes about 1.7 s after it.
    a = handler.Probe({"127.21.0.31", std::nullopt, "3.5"});
    EXPECT_NE(a.body.find("\nkrl_up 1\n"), std::string::npos) << a.body;
}

TEST(ScrapeDeadline, TheHeaderLessHalfASecondOrHalfOfItNeverAboveTheTimeout) {
    const struct {
        double header;
        long long ms;
    } cases[] = {{0.5, 250}, {0.50001, 250}, {0.6, 300},  {0.999, 499}, {1, 500},   {1.2, 700},
                 {2, 1500},  {10, 5000},     {5.4, 4900}, {5.5, 5000},  {60, 5000}, {0.001, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ScrapeDeadline(5000ms, c.header).count(), c.ms) << c.header;
    // A longer header never gives a shorter deadline.
    long long last = 0;
    for (double header = 0.01; header < 12; header += 0.01) {
        const long long ms = ScrapeDeadline(10000ms, header).count();
        EXPECT_GE(ms, last) << header;
        last = ms;
    }
}

TEST(ProbeTimeout, TheHeaderReadAsSecondsOrRefused) {
    const struct {
        std::optional<std::string> header;
        long long ms; // -1: refused
    } cases[] = {{std::nullopt, 5000}, {"10", 5000},  {"5.5", 5000}, {"1.5", 1000},
                 {"0.4", 200},         {"0.75", 375}, {"0", -1},     {"-1", -1},
                 {"nan", -1},          {"1e999", -1}, {"2s", -1},    {"", -1}};
    for (const auto& c : cases) {
        std::chrono::milliseconds timeout{};
        std::string error;
        const bool ok = ProbeTimeout(5000ms, c.header, timeout, error);
        EXPECT_EQ(ok, c.ms >= 0) << c.header.value_or("(none)");
        if (ok) {
            EXPECT_EQ(timeout.count(), c.ms) << c.header.value_or("(none)");
        }
    }
}
} // namespace
