// The engine on loopback against the stand-in server: every status, retries, the concurrency
// bound, the deadline, refusals matched to their servers, Cancel from another
// thread, the echo, IPv6, a small descriptor limit, passes of other sizes. Addresses: 127.11.0.0/16,
// a range of its own for each test.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "platform/socket/Winsock.h"
#include "sweep/Sweep.h"
#include "tests/echo/Isolation.h"
#include "tests/support/StandInFixture.h"
#include "tests/sweep/ManualSweepClock.h"
#include "tools/RangeServer.h"
#include "tools/SimRunner.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// inet_addr already returns network byte order, so the value goes to Ipv4Endpoint as it is; the
// loops below that build an address from numbers need htonl first.
Endpoint At(const char* address, std::uint16_t port = kGameServerPort) {
    return Ipv4Endpoint(ws::inet_addr(address), port);
}

std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields)
        out += (out.empty() ? "" : "\x01") + f;
    return out;
}

// The iterator holds a descriptor of its own while it walks, and that one is in the count of each
// call, so two counts can be compared directly.
size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

class Sweep : public StandInFixture {
protected:
    // The range servers are stopped and joined before the base fixture takes down what they may
    // still be using.
    void TearDown() override {
        m_ranges.clear();
        StandInFixture::TearDown();
    }
    // A range server on a thread of its own for the test's length.
    void ServeRange(const std::string& range, SimOptions o = {}) {
        // The options came by value, so setting the range here leaves the caller's copy alone.
        o.range = range;
        auto r = std::make_unique<RangeThread>(o);
        // ASSERT_TRUE returns from this helper only: the test goes on, already marked as failed.
        // The server that did not open is dropped here and not kept in m_ranges.
        ASSERT_TRUE(r->ok) << r->error;
        m_ranges.push_back(std::move(r));
    }
    // Results stand in the order the callback got them, not the order of the targets. A test with
    // several targets goes through ByIndex; with one target, at(0) throws if no result came.
    std::vector<SweepResult> Run(const std::vector<Endpoint>& targets, SweepOptions o) {
        CSweep sweep(o);
        std::vector<SweepResult> results;
        EXPECT_TRUE(sweep.Run(targets, [&](const SweepResult& r) { results.push_back(r); }));
        return results;
    }
    // Keys each result by the index of its target. emplace does not overwrite, so a target
    // reported twice fails here and the first result stays.
    static std::map<size_t, SweepResult> ByIndex(const std::vector<SweepResult>& results) {
        std::map<size_t, SweepResult> m;
        for (const SweepResult& r : results)
            EXPECT_TRUE(m.emplace(r.index, r).second) << "twice: " << r.index;
        return m;
    }

    struct RangeThread {
        // Opening happens on the test's thread, so ok and error are settled and the sockets are
        // bound before the test sends anything. The thread starts only after a successful open.
        explicit RangeThread(SimOptions o) : server(o) {
            ok = server.Open(error);
            if (ok)
                thread = std::thread([this] { server.Serve([this] { return stop.load(); }); });
        }
        // Serve looks at stop through the lambda, so the flag must be set before the join or the
        // join would wait without end. After a failed open there is no thread to join.
        ~RangeThread() {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
        CRangeServer server;
        bool ok = false;
        std::string error;
        // Written by the test's thread and read by the server's, hence atomic.
        std::atomic<bool> stop{false};
        std::thread thread;
    };
    // The running thread holds a pointer to its RangeThread. Behind unique_ptr the object keeps
    // its address when the vector grows.
    std::vector<std::unique_ptr<RangeThread>> m_ranges;
};

TEST_F(Sweep, EveryStatusAndTheReplyDecodedAsTheWindowDecodesIt) {
    SimOptions fields;
    const std::string reply =
        Joined({"a", "b", "Club", "Imola", "x", "2/6", "x", "3", "x", "n", "x", "X150"});
    fields.raw = reply + std::string("\0tail", 5);
    Serve("127.11.0.1", fields);
    SimOptions silent;
    silent.silent = true;
    Serve("127.11.0.2", silent);
    SimOptions big;
    big.shape = SimOptions::Shape::Oversized;
    Serve("127.11.0.4", big);
    SimOptions empty;
    empty.shape = SimOptions::Shape::Empty;
    Serve("127.11.0.5", empty);
    SimOptions null;
    null.raw = "NULL";
    Serve("127.11.0.6", null);
    SimOptions zeroLed;
    zeroLed.shape = SimOptions::Shape::ZeroLed;
    Serve("127.11.0.7", zeroLed);

    SweepOptions o;
    o.timeout = 300ms;
    const auto results = ByIndex(Run({At("127.11.0.1"), At("127.11.0.2"), At("127.11.0.3"), At("127.11.0.4"),
                                      At("127.11.0.5"), At("127.11.0.6"), At("127.11.0.7")},
                                     o));
    ASSERT_EQ(results.size(), 7u);
    const SweepResult& up = results.at(0);
    EXPECT_EQ(up.status, SweepStatus::Up);
    EXPECT_EQ(up.reply, reply);
    EXPECT_EQ(up.texts, DecodeReply(CString(up.reply)).texts);
    EXPECT_EQ(up.texts[static_cast<size_t>(ReplyField::Host)], "Club");
    EXPECT_EQ(up.texts[static_cast<size_t>(ReplyField::RaceType)], "Pro - Short");
    EXPECT_EQ(up.texts[static_cast<size_t>(ReplyField::TimeLeft)], "2 Mins");
    EXPECT_EQ(up.fields.size(), 12u);
    ASSERT_TRUE(up.queryMs.has_value());
    EXPECT_GE(*up.queryMs, 0.0);
    EXPECT_TRUE(up.error.empty());

    const std::pair<size_t, SweepStatus> expected[] = {{1, SweepStatus::Silent}, {2, SweepStatus::Refused},
                                                       {3, SweepStatus::Error},  {4, SweepStatus::Silent},
                                                       {5, SweepStatus::Silent}, {6, SweepStatus::Up}};
    for (auto [index, status] : expected) {
        SCOPED_TRACE(index);
        EXPECT_EQ(results.at(index).status, status);
        if (status != SweepStatus::Up) {
            EXPECT_FALSE(results.at(index).error.empty());
        }
    }
    EXPECT_NE(results.at(3).error.find("1500 bytes"), std::string::npos) << results.at(3).error;
    // A reply led by a zero byte is the empty text: found, every field empty, as the window has it.
    EXPECT_EQ(results.at(6).reply, "");
    EXPECT_EQ(results.at(6).texts[static_cast<size_t>(ReplyField::Host)], "");
}

TEST_F(Sweep, RetriesResendInsideTheTimeout) {
    SimOptions second;
    second.every = 2; // answers the second query only
    Serve("127.11.1.1", second);
    Serve("127.11.1.2", second);
    SweepOptions o;
    o.timeout = 400ms;
    o.retries = 0;
    EXPECT_EQ(Run({At("127.11.1.1")}, o).at(0).status, SweepStatus::Silent);
    o.retries = 1; // the second send, at 200 ms, is that server's second query
    const SweepResult r = Run({At("127.11.1.2")}, o).at(0);
    EXPECT_EQ(r.status, SweepStatus::Up);
    ASSERT_TRUE(r.queryMs.has_value());
    // The answer follows the send at about 200 ms. Timed from that second send it would be close
    // to zero; 150 leaves room for timer slack.
    EXPECT_GE(*r.queryMs, 150.0); // measured from the first send
    EXPECT_EQ(m_servers[0]->Queries().size(), 1u);
    EXPECT_TRUE(m_servers[1]->WaitForQueries(2, 1s));
}

TEST_F(Sweep, AtMostConcurrencySocketsAndEveryServerOnce) {
    SimOptions own;
    own.host = "Server {address}";
    ServeRange("127.11.2.0/24", own);
    std::vector<Endpoint> targets;
    for (int i = 0; i < 256; ++i)
        targets.push_back(Ipv4Endpoint(ws::htonl((127u << 24) | (11u << 16) | (2u << 8) | i)));
    SweepOptions o;
    o.timeout = 2s;
    // With 256 targets and 8 places, sockets have to be given up and opened again many times
    // within the run.
    o.concurrency = 8;
    CSweep sweep(o);
    // Taken once the sweep exists and before it runs, so whatever its constructor may open is not
    // counted against the bound.
    const size_t before = OpenDescriptors();
    size_t most = 0;
    std::vector<SweepResult> results;
    ASSERT_TRUE(sweep.Run(targets, [&](const SweepResult& r) {
        // The count is sampled whenever a result arrives, while other queries are still in flight.
        most = std::max(most, OpenDescriptors());
        results.push_back(r);
    }));
    EXPECT_LE(most, before + 8 + 1); // the directory listing's own descriptor
    const auto byIndex = ByIndex(results);
    ASSERT_EQ(byIndex.size(), 256u);
    for (const auto& [index, r] : byIndex) {
        const std::string ip = IpText(targets[index]);
        EXPECT_EQ(r.status, SweepStatus::Up) << ip;
        // Each address answers with its own reply, so a mix-up between sockets would show.
        EXPECT_EQ(r.texts[static_cast<size_t>(ReplyField::Host)].str(), "Server " + ip);
    }
    // The sweep object is still alive here, so its sockets must be closed by the end of Run and
    // not left to the destructor.
    EXPECT_EQ(OpenDescriptors(), before);
}

// One engine, passes of other sizes than the last: each has room for its own servers, and nothing
// of an earlier pass's servers comes back in a later one.
TEST_F(Sweep, PassesOfEverySizeOnOneEngineGiveEachServerItsOwnResult) {
    SimOptions own;
    own.host = "Server {address}";
    ServeRange("127.11.8.0/24", own);
    const auto targets = [](int count, int first) {
        std::vector<Endpoint> t;
        for (int i = 0; i < count; ++i)
            t.push_back(Ipv4Endpoint(ws::htonl((127u << 24) | (11u << 16) | (8u << 8) | (first + i))));
        return t;
    };
    SweepOptions o;
    o.timeout = 2s;
    o.concurrency = 8;
    CSweep sweep(o);
    // Fewer than the concurrency, more, one, then none at all.
    for (const auto& [count, first] :
         std::vector<std::pair<int, int>>{{2, 0}, {40, 10}, {1, 60}, {0, 0}, {9, 70}}) {
        const std::vector<Endpoint> pass = targets(count, first);
        std::vector<SweepResult> results;
        ASSERT_TRUE(sweep.Run(pass, [&](const SweepResult& r) { results.push_back(r); }));
        const auto byIndex = ByIndex(results);
        ASSERT_EQ(byIndex.size(), pass.size()) << count << " servers";
        for (const auto& [index, r] : byIndex) {
            ASSERT_LT(index, pass.size());
            const std::string ip = IpText(pass[index]);
            EXPECT_EQ(r.status, SweepStatus::Up) << ip;
            EXPECT_EQ(r.texts[static_cast<size_t>(ReplyField::Host)].str(), "Server " + ip);
        }
    }
}

// On a clock of the test's own: the refusal comes while the clock stands still, nothing ends a
// moment before the deadline, and every silent server ends at it.
TEST_F(Sweep, WithoutRetriesAPassEndsByTheTimeoutAndARefusalComesAtOnce) {
    SimOptions silent;
    silent.silent = true;
    ServeRange("127.11.3.0/27", silent);
    std::vector<Endpoint> targets;
    for (int i = 0; i < 20; ++i)
        targets.push_back(Ipv4Endpoint(ws::htonl((127u << 24) | (11u << 16) | (3u << 8) | i)));
    targets.push_back(At("127.11.4.1")); // nothing listens there
    ManualSweepClock clock;
    SweepOptions o;
    o.timeout = 500ms;
    o.retries = 0;
    o.clock = &clock;
    CSweep sweep(o);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SweepResult> results;
    bool returned = false, completed = false;
    std::thread running([&] {
        const bool ok = sweep.Run(targets, [&](const SweepResult& r) {
            std::lock_guard<std::mutex> lock(mutex);
            results.push_back(r);
            changed.notify_all();
        });
        std::lock_guard<std::mutex> lock(mutex);
        completed = ok;
        returned = true;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 30s, [&] { return !results.empty(); })) << "no result at all";
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].status, SweepStatus::Refused) << results[0].error;
        EXPECT_EQ(results[0].index, 20u);
    }
    const size_t sleeps = clock.Sleeps();
    clock.Advance(499ms);
    sweep.Wake();
    EXPECT_TRUE(clock.WaitForSleeps(sleeps + 2, 30s)) << "the loop did not go back to sleep";
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(results.size(), 1u) << "a server ended before its deadline";
        EXPECT_FALSE(returned);
    }
    clock.Advance(1ms);
    sweep.Wake();
    running.join();
    EXPECT_TRUE(completed);
    ASSERT_EQ(results.size(), 21u);
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].status, SweepStatus::Silent) << results[i].index;
        EXPECT_EQ(results[i].error, "no reply within 0.5 s");
    }
}

// Refusals of one pass come from one socket's error queue, each matched to its server by the
// address and port it was sent to: a refused port beside an answering one of the same address,
// and a server listed twice, both answered.
TEST_F(Sweep, EachRefusalFindsItsServerByAddressAndPort) {
    SimOptions own;
    own.host = "Server {address}";
    ServeRange("127.11.7.0/29", own); // .0 to .7 answer on their port
    const struct {
        Endpoint target;
        SweepStatus status;
    } cases[] = {
        {At("127.11.7.1"), SweepStatus::Up},
        {At("127.11.7.1", 6972), SweepStatus::Refused},
        {At("127.11.7.9"), SweepStatus::Refused},
        {At("127.11.7.2"), SweepStatus::Up},
        {At("127.11.7.3", 6972), SweepStatus::Refused},
        {At("127.11.7.3"), SweepStatus::Up},
        {At("127.11.7.2"), SweepStatus::Up},
        {At("127.11.7.12"), SweepStatus::Refused},
        {At("127.11.7.7"), SweepStatus::Up},
    };
    std::vector<Endpoint> targets;
    for (const auto& c : cases)
        targets.push_back(c.target);
    SweepOptions o;
    o.timeout = 2s;
    o.retries = 0;
    const auto results = ByIndex(Run(targets, o));
    ASSERT_EQ(results.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SweepResult& r = results.at(i);
        const std::string name = IpText(cases[i].target) + ":" + std::to_string(cases[i].target.port);
        EXPECT_EQ(r.status, cases[i].status) << name << ": " << r.error;
        if (cases[i].status == SweepStatus::Up)
            EXPECT_EQ(r.texts[static_cast<size_t>(ReplyField::Host)].str(),
                      "Server " + IpText(cases[i].target));
        else
            EXPECT_EQ(r.error, "the port refused the query") << name;
    }
}

TEST_F(Sweep, CancelFromAnotherThreadEndsTheRunAndEveryLaterOne) {
    SimOptions silent;
    silent.silent = true;
    Serve("127.11.5.1", silent);
    SweepOptions o;
    // Far beyond the 5 s allowed below, so only Cancel can end the run in time.
    o.timeout = 30s;
    CSweep sweep(o);
    std::thread canceller([&] {
        // Gives Run time to be waiting on its sockets, so that Cancel has to wake it and not
        // merely be noticed at the start.
        std::this_thread::sleep_for(100ms);
        sweep.Cancel();
    });
    const Clock::time_point start = Clock::now();
    size_t results = 0;
    EXPECT_FALSE(sweep.Run({At("127.11.5.1"), At("127.11.5.1")}, [&](const SweepResult&) { ++results; }));
    // The join comes before the remaining checks: a std::thread destroyed while joinable ends the
    // whole program.
    canceller.join();
    EXPECT_LT(Clock::now() - start, 5s);
    // Targets cut off by Cancel are not reported at all, not even as silent.
    EXPECT_EQ(results, 0u);
    // Cancelling sticks to the object. A new run needs a new CSweep, and Pause gives false as
    // well.
    EXPECT_FALSE(sweep.Run({At("127.11.5.1")}, [&](const SweepResult&) { ++results; }));
    EXPECT_FALSE(sweep.Pause(10s));
}

TEST_F(Sweep, Ipv6Loopback) {
    SweepOptions o;
    o.timeout = 300ms;
    Endpoint v6;
    v6.ipv6 = true;
    v6.bytes[15] = 1; // ::1, where nothing listens on the port
    const SweepResult r = Run({v6}, o).at(0);
    // A machine without IPv6 yields Error where Refused is wanted. That says nothing about the
    // sweep, so the test is skipped.
    if (r.status == SweepStatus::Error)
        GTEST_SKIP() << "no IPv6 loopback here: " << r.error;
    EXPECT_EQ(r.status, SweepStatus::Refused) << r.error;
}

// In a namespace of our own: a route that makes part of loopback unreachable, and the echo.
TEST(SweepIsolated, UnreachableAndTheEcho) {
    IsolationOptions options;
    // Lets the process open an ICMP socket without raw rights, which the round trip below depends
    // on.
    options.openPingGroup = true;
    EXPECT_ISOLATED(options, [] {
        ChildChecks checks;
        if (std::system("ip route add unreachable 127.66.0.0/16 table local 2>/dev/null") != 0)
            return SkipBecause("cannot add a route with ip(8)");
        ws::WSADATA data{};
        // These tests have no fixture, so they start the socket layer themselves before a server
        // or a sweep uses it.
        ws::WSAStartup(MAKEWORD_WS(1, 1), &data);
        SimOptions sim;
        sim.address = "127.0.0.1";
        CSimRunner server(sim);
        checks.True("server opens: " + server.Error(), server.IsOpen());
        SweepOptions o;
        o.timeout = 500ms;
        o.ping = true;
        CSweep sweep(o);
        std::map<size_t, SweepResult> results;
        // Stored by index because the two results may come in either order.
        sweep.Run({At("127.0.0.1"), At("127.66.0.1")}, [&](const SweepResult& r) { results[r.index] = r; });
        checks.Equal("up", static_cast<int>(results[0].status), static_cast<int>(SweepStatus::Up));
        checks.True("round trip measured: " + results[0].pingError, results[0].pingMs.has_value());
        checks.Equal("unreachable", static_cast<int>(results[1].status),
                     static_cast<int>(SweepStatus::Unreachable));
        checks.True("says why", !results[1].error.empty());
        ws::WSACleanup();
        return checks.Failures();
    });
}

TEST(SweepIsolated, NoIcmpSocketGivesAReasonAndStillTheResult) {
    IsolationOptions options;
    options.dropRawCapability = true; // and the namespace's ping group stays closed
    EXPECT_ISOLATED(options, [] {
        ChildChecks checks;
        ws::WSADATA data{};
        ws::WSAStartup(MAKEWORD_WS(1, 1), &data);
        SimOptions sim;
        sim.address = "127.0.0.1";
        CSimRunner server(sim);
        SweepOptions o;
        o.timeout = 500ms;
        o.ping = true;
        CSweep sweep(o);
        SweepResult result;
        sweep.Run({At("127.0.0.1")}, [&](const SweepResult& r) { result = r; });
        // The echo is an extra: without its socket the query must still go out and the server
        // still count as up.
        checks.Equal("up", static_cast<int>(result.status), static_cast<int>(SweepStatus::Up));
        checks.True("no round trip", !result.pingMs.has_value());
        // The reason has a field of its own, pingError, so a failed echo does not look like a
        // failed query.
        checks.True("the reason names the ICMP socket: " + result.pingError,
                    result.pingError.find("ICMP socket") != std::string::npos);
        ws::WSACleanup();
        return checks.Failures();
    });
}

// Under a limit of 32 descriptors, soft and hard as `ulimit -n 32` sets them, 256 silent servers
// all await their reply at once: the pass needs no descriptor per server.
TEST(SweepIsolated, ASmallDescriptorLimitDoesNotBoundThePass) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        // Low descriptors kept for the engine; the servers' lie above them.
        int held[12];
        for (int& fd : held)
            fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        SimOptions sim;
        sim.silent = true;
        sim.range = "127.0.9.0/24";
        CRangeServer server(sim);
        std::string error;
        if (!server.Open(error))
            return SkipBecause("cannot serve 256 addresses: " + error);
        std::mutex mutex;
        std::condition_variable queried;
        size_t queries = 0;
        std::atomic<bool> stop{false};
        std::thread serving([&] {
            server.Serve([&] { return stop.load(); },
                         [&](const SimQuery&) {
                             std::lock_guard<std::mutex> lock(mutex);
                             ++queries;
                             queried.notify_all();
                         });
        });
        for (int fd : held)
            close(fd);
        const rlimit limit{32, 32};
        checks.True("the limit is set", setrlimit(RLIMIT_NOFILE, &limit) == 0);
        std::vector<Endpoint> targets;
        for (std::uint32_t i = 0; i < 256; ++i)
            targets.push_back(Ipv4Endpoint(ws::htonl((127u << 24) | (9u << 8) | i)));
        ManualSweepClock clock;
        SweepOptions o;
        o.timeout = 100ms;
        o.retries = 0;
        o.concurrency = 256;
        o.clock = &clock;
        std::vector<SweepResult> results;
        bool completed = false;
        {
            CSweep sweep(o);
            std::thread running(
                [&] { completed = sweep.Run(targets, [&](const SweepResult& r) { results.push_back(r); }); });
            {
                std::unique_lock<std::mutex> lock(mutex);
                checks.True("every query out before the clock moves (" + std::to_string(queries) + " came)",
                            queried.wait_for(lock, 30s, [&] { return queries >= 256; }));
            }
            clock.Advance(100ms);
            sweep.Wake();
            running.join();
        }
        stop = true;
        serving.join();
        checks.True("the pass completed", completed);
        checks.Equal("results", results.size(), size_t{256});
        size_t silentCount = 0;
        std::string other;
        for (const SweepResult& r : results) {
            silentCount += r.status == SweepStatus::Silent && !r.systemRefused;
            if (r.status != SweepStatus::Silent && other.empty())
                other = r.error;
        }
        checks.Equal("silent, none refused by the system (first other: " + other + ")", silentCount,
                     size_t{256});
        return checks.Failures();
    });
}

} // namespace
