// The HTTP front on 127.21.1.0/24 with a real client: routes, the timeout header passed on, and
// requests refused for their size.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <httplib.h>

#include "exporter/HttpFront.h"
#include "tests/exporter/StandIn.h"

namespace {
using namespace std::chrono_literals;

TEST(ListenAddress, FormsAndWhetherOnlyThisMachineReachesThem) {
    const struct {
        std::string text, host;
        int port;
        bool loopback;
    } cases[] = {{"127.0.0.1:9791", "127.0.0.1", 9791, true},
                 {"127.3.4.5", "127.3.4.5", 9791, true},
                 {"0.0.0.0:9000", "0.0.0.0", 9000, false},
                 {"[::1]:80", "::1", 80, true},
                 {"[::]", "::", 9791, false},
                 {"localhost:9100", "localhost", 9100, true},
                 {"192.168.1.2:9791", "192.168.1.2", 9791, false}};
    for (const auto& c : cases) {
        ListenAddress a;
        std::string error;
        ASSERT_TRUE(ParseListenAddress(c.text, a, error)) << c.text << ": " << error;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.loopback, c.loopback) << c.text;
    }
    ListenAddress a;
    std::string error;
    EXPECT_FALSE(ParseListenAddress("127.0.0.1:http", a, error));
    EXPECT_NE(error.find("--listen"), std::string::npos) << error;
}

class HttpFront : public ::testing::Test {
protected:
    // Each test on addresses of its own, so that they run in parallel.
    void Start(const std::string& front, const std::string& server) {
        m_sim = std::make_unique<CStandIn>(server);
        ASSERT_TRUE(m_sim->IsOpen()) << m_sim->Error();
        KnownTarget t;
        std::string error;
        ASSERT_TRUE(ParseTargetAddress(server, t.endpoint, error));
        ProbeSettings settings;
        settings.timeout = 5s;
        m_handler =
            std::make_unique<CProbeHandler>(settings, std::vector<KnownTarget>{t}, nullptr, m_metrics);
        m_front = std::make_unique<CHttpFront>(*m_handler, m_metrics, 4);
        ListenAddress where;
        ASSERT_TRUE(ParseListenAddress(front + ":9791", where, error));
        ASSERT_TRUE(m_front->Listen(where, error)) << error;
        m_serving =
            std::thread([this] { m_served = m_front->Serve([this] { return m_stop.load(); }, m_error); });
        m_started = true;
    }
    void TearDown() override {
        m_stop = true;
        if (m_serving.joinable())
            m_serving.join();
        EXPECT_TRUE(m_served || !m_started) << m_error;
        m_front.reset();
        m_sim.reset();
    }

    CSelfMetrics m_metrics{"1.2", 1766638800};
    std::unique_ptr<CStandIn> m_sim;
    std::unique_ptr<CProbeHandler> m_handler;
    std::unique_ptr<CHttpFront> m_front;
    std::thread m_serving;
    std::atomic<bool> m_stop{false};
    bool m_served = false, m_started = false;
    std::string m_error;
};

TEST_F(HttpFront, ServesProbesAndItsOwnMetrics) {
    Start("127.21.1.1", "127.21.1.2");
    httplib::Client client("127.21.1.1", 9791);
    client.set_read_timeout(10s);
    auto probe = client.Get("/probe?target=127.21.1.2");
    ASSERT_TRUE(probe) << httplib::to_string(probe.error());
    EXPECT_EQ(probe->status, 200);
    EXPECT_EQ(probe->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    EXPECT_NE(probe->body.find("\nkrl_up 1\n"), std::string::npos) << probe->body;

    auto limited = client.Get("/probe?target=127.21.1.2", {{"X-Prometheus-Scrape-Timeout-Seconds", "never"}});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 400);
    EXPECT_NE(limited->body.find("\"never\""), std::string::npos) << limited->body;

    auto forbidden = client.Get("/probe?target=127.21.1.9");
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(forbidden->status, 403);

    auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->body.find("krl_exporter_build_info{version=\"1.2\"} 1\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("process_start_time_seconds 1766638800\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("krl_exporter_probes_total{result=\"up\"} 1\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("krl_exporter_probe_duration_seconds_count 1\n"), std::string::npos);

    auto missing = client.Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpFront, OversizedRequestsAreRefused) {
    Start("127.21.1.3", "127.21.1.4");
    httplib::Client client("127.21.1.3", 9791);
    auto body = client.Post("/probe", std::string(64 * 1024, 'x'), "text/plain");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->status, 413);
    auto uri = client.Get("/probe?target=" + std::string(16 * 1024, '1'));
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->status, 414);
}
} // namespace
