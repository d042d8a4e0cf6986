// The HTTP front on 127.21.1.0/24 with bare clients: routes, what it refuses and counts, pipelined
// requests, idle and trickling clients, the caps, passwords and a stop with a probe in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <crypt.h>
#include <thread>

#include "exporter/HttpFront.h"
#include "tests/exporter/HttpClient.h"
#include "tests/exporter/StandIn.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Bcrypt(const std::string& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    crypt_data data{};
    EXPECT_NE(crypt_gensalt_rn("$2b$", 10, nullptr, 0, salt, sizeof salt), nullptr);
    return crypt_r(password.c_str(), salt, &data);
}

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
    EXPECT_NE(error.find("--web.listen-address"), std::string::npos) << error;
}

class HttpFront : public ::testing::Test {
protected:
    // Each test on addresses of its own, so that they run in parallel.
    void Start(const std::string& front, const std::string& server, FrontSettings settings = {},
               std::map<std::string, std::string> users = {}, ProbeSettings probe = Patient()) {
        m_host = front;
        m_sim = std::make_unique<CStandIn>(server);
        ASSERT_TRUE(m_sim->IsOpen()) << m_sim->Error();
        std::vector<KnownTarget> known{Target(server), Target(server + ":7001")};
        m_handler = std::make_unique<CProbeHandler>(probe, known, nullptr, m_metrics);
        m_routes = std::make_unique<CExporterRoutes>(*m_handler, m_metrics);
        m_routes->SetAuth(std::make_shared<CBasicAuth>(users));
        m_front = std::make_unique<CHttpFront>(*m_routes, m_metrics, settings);
        ListenAddress where;
        std::string error;
        ASSERT_TRUE(ParseListenAddress(front + ":9791", where, error));
        ASSERT_TRUE(m_front->Listen(where, error)) << error;
        m_serving = std::thread([this] {
            m_served = m_front->Serve([this] { return m_stop.load(); }, m_error);
            m_ended = Clock::now();
        });
        m_started = true;
    }
    static ProbeSettings Patient() {
        ProbeSettings s;
        s.timeout = 5s;
        s.retries = 0;
        return s;
    }
    static KnownTarget Target(const std::string& address) {
        KnownTarget t;
        t.address = address;
        std::string error;
        EXPECT_TRUE(ParseTargetAddress(address, t.endpoint, error)) << error;
        return t;
    }
    std::optional<HttpReply> Get(const std::string& path, const std::string& headers = {}) {
        return HttpGet(m_host, 9791, path, headers);
    }
    // Stops the front; the time Serve took to return.
    double StopServing() {
        const Clock::time_point asked = Clock::now();
        m_stop = true;
        if (m_serving.joinable())
            m_serving.join();
        return std::chrono::duration<double>(m_ended - asked).count();
    }
    void TearDown() override {
        StopServing();
        EXPECT_TRUE(m_served || !m_started) << m_error;
        m_front.reset();
        m_sim.reset();
    }
    std::string Metrics() { return m_metrics.Render(); }

    CSelfMetrics m_metrics{"1.2", 1766638800};
    std::string m_host;
    std::unique_ptr<CStandIn> m_sim;
    std::unique_ptr<CProbeHandler> m_handler;
    std::unique_ptr<CExporterRoutes> m_routes;
    std::unique_ptr<CHttpFront> m_front;
    std::thread m_serving;
    std::atomic<bool> m_stop{false};
    Clock::time_point m_ended;
    bool m_served = false, m_started = false;
    std::string m_error;
};

TEST_F(HttpFront, ServesProbesDiscoveryAndItsOwnMetrics) {
    Start("127.21.1.1", "127.21.1.2");
    // A Range header changes nothing: the whole page, once.
    auto probe = Get("/probe?target=127.21.1.2", "Range: bytes=0-3,1-5,2-7\r\n");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    EXPECT_EQ(probe->headers["content-type"], "text/plain; version=0.0.4; charset=utf-8");
    EXPECT_EQ(probe->headers.count("content-range"), 0u);
    EXPECT_EQ(probe->body.rfind("# HELP krl_up ", 0), 0u) << probe->body;
    EXPECT_NE(probe->body.find("\nkrl_up 1\n"), std::string::npos) << probe->body;

    auto limited = Get("/probe?target=127.21.1.2", "X-Prometheus-Scrape-Timeout-Seconds: never\r\n");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 400);
    EXPECT_NE(limited->body.find("\"never\""), std::string::npos) << limited->body;

    auto forbidden = Get("/probe?target=127.21.1.9");
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(forbidden->status, 403);

    auto sd = Get("/sd");
    ASSERT_TRUE(sd);
    EXPECT_EQ(sd->status, 200);
    EXPECT_EQ(sd->headers["content-type"], "application/json");
    EXPECT_EQ(sd->body, "[{\"labels\":{},\"targets\":[\"127.21.1.2:6971\"]},"
                        "{\"labels\":{},\"targets\":[\"127.21.1.2:7001\"]}]\n");

    auto metrics = Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->body.find("krl_exporter_build_info{version=\"1.2\"} 1\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("process_start_time_seconds 1766638800\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("krl_exporter_probes_total{result=\"up\"} 1\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("krl_exporter_probe_duration_seconds_count 1\n"), std::string::npos);

    auto missing = Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpFront, PipelinedRequestsAreAnsweredInOrder) {
    Start("127.21.1.3", "127.21.1.4");
    CHttpConnection c("127.21.1.3", 9791);
    ASSERT_TRUE(c.Connected());
    // A probe between two quick pages: its answer still comes second.
    ASSERT_TRUE(c.Send(GetRequest("/sd") + GetRequest("/probe?target=127.21.1.4") + GetRequest("/nothing")));
    const int expected[] = {200, 200, 404};
    for (int status : expected) {
        auto reply = c.Read();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status);
    }
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += GetRequest("/metrics");
    ASSERT_TRUE(c.Send(many));
    int answered = 0;
    for (int i = 0; i < 200; ++i) {
        auto reply = c.Read();
        if (!reply)
            break;
        answered += reply->status == 200;
    }
    EXPECT_EQ(answered, 200);
}

TEST_F(HttpFront, RequestsItDoesNotServeAreRefusedAndCounted) {
    Start("127.21.1.5", "127.21.1.6");
    CHttpConnection post("127.21.1.5", 9791);
    ASSERT_TRUE(post.Send("POST /probe HTTP/1.1\r\nHost: x\r\nContent-Length: 65536\r\n\r\n" +
                          std::string(1024, 'x')));
    auto refused = post.Read();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 405);
    EXPECT_EQ(refused->headers["allow"], "GET, HEAD");
    auto uri = Get("/probe?target=" + std::string(16 * 1024, '1'));
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->status, 414);
    EXPECT_NE(Metrics().find("krl_exporter_http_refusals_total{reason=\"method\"} 1\n"), std::string::npos);
}

TEST_F(HttpFront, IdleConnectionsAndSlowHeadersAreClosed) {
    Start("127.21.1.7", "127.21.1.8");
    CHttpConnection kept("127.21.1.7", 9791);
    ASSERT_TRUE(kept.Send(GetRequest("/metrics")));
    ASSERT_TRUE(kept.Read());
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(kept.WaitClosed(10s)) << "an idle kept-alive connection stays open";
    const double idle = SecondsSince(start);
    std::printf("idle kept-alive connection closed after %.2f s\n", idle);
    EXPECT_GE(idle, 1.5);

    // One byte a second is never idle for 2 s, yet the headers may take 10 s in all.
    CHttpConnection slow("127.21.1.7", 9791);
    const std::string request = GetRequest("/metrics", "X-Padding: " + std::string(40, 'p') + "\r\n");
    start = Clock::now();
    size_t sent = 0;
    while (sent < request.size() && slow.Send(request.substr(sent, 1))) {
        ++sent;
        if (slow.WaitClosed(1s))
            break;
    }
    const double trickled = SecondsSince(start);
    std::printf("a client sending a byte a second was cut off after %.2f s, %zu of %zu bytes sent\n",
                trickled, sent, request.size());
    EXPECT_LT(sent, request.size());
    EXPECT_FALSE(slow.Read(100ms)) << "no answer to headers that came too late";
    EXPECT_NE(Metrics().find("krl_exporter_http_refusals_total{reason=\"header-deadline\"} 1\n"),
              std::string::npos);
}

TEST_F(HttpFront, ConnectionsAndProbesBeyondTheCapsAreRefusedAtOnce) {
    FrontSettings settings;
    settings.connections = 8;
    settings.concurrency = 1;
    settings.idleSeconds = 60; // none of the eight closes meanwhile
    ProbeSettings probe = Patient();
    probe.concurrency = 4;
    Start("127.21.1.9", "127.21.1.10", settings, {}, probe);
    // A probe of the silent port holds the one place for its 2.5 s; the next is refused at once.
    CSilentUdpPort silent("127.21.1.10", 7001);
    ASSERT_TRUE(silent.Open());
    CHttpConnection first("127.21.1.9", 9791);
    ASSERT_TRUE(first.Send(
        GetRequest("/probe?target=127.21.1.10:7001", "X-Prometheus-Scrape-Timeout-Seconds: 3\r\n")));
    std::optional<HttpReply> second;
    for (int i = 0; i < 100; ++i) {
        second = Get("/probe?target=127.21.1.10");
        if (!second || second->status != 200)
            break;
    }
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 503);
    EXPECT_NE(second->body.find("at most 1 (--concurrency)"), std::string::npos) << second->body;
    EXPECT_NE(Metrics().find("krl_exporter_http_refusals_total{reason=\"busy\"} 1\n"), std::string::npos);
    auto done = first.Read();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200);

    std::vector<std::unique_ptr<CHttpConnection>> held;
    for (int i = 0; i < 7; ++i)
        held.push_back(std::make_unique<CHttpConnection>("127.21.1.9", 9791));
    // With first, eight: taken in once the front has answered on the last; a ninth finds no room.
    ASSERT_TRUE(held.back()->Send(GetRequest("/metrics")));
    ASSERT_TRUE(held.back()->Read());
    auto full = Get("/metrics");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 503);
    EXPECT_NE(full->body.find("too many connections"), std::string::npos);
    EXPECT_NE(Metrics().find("krl_exporter_http_refusals_total{reason=\"connection-limit\"} 1\n"),
              std::string::npos);
}

TEST_F(HttpFront, IdleAndTricklingClientsDoNotDelayAScrape) {
    Start("127.21.1.11", "127.21.1.12");
    std::vector<std::unique_ptr<CHttpConnection>> idle, trickling;
    for (int i = 0; i < 1000; ++i)
        idle.push_back(std::make_unique<CHttpConnection>("127.21.1.11", 9791));
    for (int i = 0; i < 100; ++i) {
        trickling.push_back(std::make_unique<CHttpConnection>("127.21.1.11", 9791));
        trickling.back()->Send("GET /metrics HTTP/1.1\r\nX-Slow: ");
    }
    std::thread trickle([&] {
        for (int round = 0; round < 5; ++round) {
            for (auto& c : trickling)
                c->Send("x");
            std::this_thread::sleep_for(200ms);
        }
    });
    for (const char* path : {"/metrics", "/probe?target=127.21.1.12"}) {
        const Clock::time_point start = Clock::now();
        auto reply = Get(path);
        const double took = SecondsSince(start);
        std::printf("%s beside 1,000 idle and 100 trickling connections: %.1f ms\n", path, took * 1e3);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 200) << path;
        EXPECT_LT(took, 2.5) << path; // five times the half second asked for
    }
    trickle.join();
}

TEST_F(HttpFront, PasswordsAreCheckedAndWrongOnesAnsweredAlike) {
    Start("127.21.1.13", "127.21.1.14", {}, {{"prom", Bcrypt("right horse")}});
    const struct {
        const char* name;
        std::string header;
    } cases[] = {
        {"no password", ""},
        {"a wrong password", "Authorization: Basic cHJvbTp3cm9uZw==\r\n"},           // prom:wrong
        {"a user that does not exist", "Authorization: Basic bm9ib2R5Ondyb25n\r\n"}, // nobody:wrong
        {"not basic", "Authorization: Bearer cHJvbTp3cm9uZw==\r\n"},
    };
    std::string firstBody;
    for (const auto& c : cases) {
        const Clock::time_point start = Clock::now();
        auto reply = Get("/metrics", c.header);
        std::printf("%s: answered in %.1f ms\n", c.name, SecondsSince(start) * 1e3);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->status, 401) << c.name;
        EXPECT_EQ(reply->headers["www-authenticate"], "Basic realm=\"pitlark-exporter\"") << c.name;
        if (firstBody.empty())
            firstBody = reply->body;
        EXPECT_EQ(reply->body, firstBody) << c.name;
    }
    auto allowed = Get("/probe?target=127.21.1.14", "Authorization: Basic cHJvbTpyaWdodCBob3JzZQ==\r\n");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 200) << allowed->body;
    EXPECT_NE(Metrics().find("krl_exporter_http_refusals_total{reason=\"unauthorized\"} 4\n"),
              std::string::npos);
}

TEST_F(HttpFront, AStopEndsAProbeInFlightAndClosesEveryConnection) {
    Start("127.21.1.15", "127.21.1.16");
    CSilentUdpPort silent("127.21.1.16", 7001);
    ASSERT_TRUE(silent.Open());
    CHttpConnection idle("127.21.1.15", 9791);
    CHttpConnection probing("127.21.1.15", 9791);
    ASSERT_TRUE(probing.Send(GetRequest("/probe?target=127.21.1.16:7001"))); // silent for its 5 s
    // Most likely under way by then; a stop that comes first is answered the same.
    std::this_thread::sleep_for(300ms);
    const double stopped = StopServing();
    std::printf("serving ended %.0f ms after the stop with a probe in flight\n", stopped * 1e3);
    EXPECT_LT(stopped, 5.0); // the probe's own 5 s would be the wait otherwise
    const std::optional<HttpReply> answer = probing.Read(1s);
    if (answer) {
        EXPECT_EQ(answer->status, 503);
        EXPECT_EQ(answer->body, "the exporter is stopping\n");
    }
    EXPECT_TRUE(probing.WaitClosed(1s));
    EXPECT_TRUE(idle.WaitClosed(1s));
}
} // namespace
