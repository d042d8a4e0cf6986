// LAN discovery: which interfaces give broadcast addresses, and the pass itself on a bridge of a
// namespace of the test's own with stand-in servers in linked namespaces, 10.77.0.0/24, no route out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <thread>

#include "sweep/Discovery.h"
#include "sweep/LocalInterfaces.h"
#include "tests/echo/Isolation.h"
#include "tests/support/LanLinks.h"

namespace {
using namespace std::chrono_literals;

std::uint32_t Ip(const char* text) {
    return inet_addr(text);
}

std::string Text(const Endpoint& e) {
    return IpText(e) + ":" + std::to_string(e.port);
}

TEST(LocalInterfaces, BroadcastsOfInterfacesThatAreUpAndHaveOneNeverLoopbacks) {
    InterfaceAddress lo{"lo", true, true, false, Ip("127.0.0.1"), Ip("255.0.0.0"), 0};
    InterfaceAddress eth{"eth0", true, false, true, Ip("10.1.2.3"), Ip("255.255.255.0"), Ip("10.1.2.255")};
    InterfaceAddress second = eth; // a second address of the same subnet
    second.address = Ip("10.1.2.4");
    InterfaceAddress down{"eth1", false, false, true, Ip("10.9.0.1"), Ip("255.255.0.0"), Ip("10.9.255.255")};
    InterfaceAddress tunnel{"tun0", true, false, false, Ip("10.8.0.1"), Ip("255.255.255.255"), 0};
    InterfaceAddress odd = lo; // loopback that claims a broadcast address
    odd.broadcast = true;
    odd.broadcastAddress = Ip("127.255.255.255");
    InterfaceAddress wlan{
        "wlan0", true, false, true, Ip("192.168.5.20"), Ip("255.255.252.0"), Ip("192.168.7.255")};
    const std::vector<Endpoint> got = DefaultBroadcasts({lo, eth, second, down, tunnel, odd, wlan}, 6972);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Text(got[0]), "10.1.2.255:6972");
    EXPECT_EQ(Text(got[1]), "192.168.7.255:6972");
    EXPECT_TRUE(DefaultBroadcasts({lo, down, tunnel}, 6971).empty());

    const struct {
        const char* address;
        bool onLink;
    } cases[] = {{"10.1.2.200", true},
                 {"10.1.3.1", false},
                 {"192.168.4.1", true},
                 {"192.168.8.1", false},
                 {"10.9.0.2", false} /* its interface is down */,
                 {"127.0.0.5", true},
                 {"10.8.0.1", true},
                 {"10.8.0.2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsOnLocalLink(Ipv4Endpoint(Ip(c.address)), {lo, eth, down, tunnel, wlan}), c.onLink)
            << c.address;
}

struct Found {
    std::map<std::string, DiscoveredServer> servers;
    DiscoveryOutcome outcome;
};

Found Discover(DiscoveryOptions o) {
    Found found;
    CDiscovery discovery(o);
    found.outcome = discovery.Run([&](const DiscoveredServer& s) {
        if (!found.servers.emplace(Text(s.sender), s).second)
            found.servers["twice " + Text(s.sender)] = s;
    });
    return found;
}

std::string Names(const Found& f) {
    std::string out;
    for (const auto& [name, server] : f.servers)
        out += name + " ";
    return out;
}

// One silent server, one on a second port, one that answers every second query.
const std::vector<LanServer> kServers = {
    {"10.77.0.11", {"--silent"}},
    {"10.77.0.12", {"--port", "6972", "--host", "Second Port"}},
    {"10.77.0.13", {"--every", "2", "--host", "Every Second"}},
};

TEST(DiscoveryOnALan, FindsExactlyTheAnsweringServersAndOnlyWhereItWasSent) {
    IsolationOptions options;
    options.openPingGroup = true;
    EXPECT_ISOLATED(options, [] {
        ChildChecks checks;
        CLanLinks lan(GAME_SERVER_SIM);
        if (std::string failed = StartLan(lan, kServers); !failed.empty())
            return failed;
        DiscoveryOptions o;
        o.sweep.timeout = 400ms;
        o.sweep.retries = 0;
        // One query: the every-second server lets it pass, the silent one never answers.
        Found once = Discover(o);
        checks.Equal("one query: nothing found", Names(once), std::string());
        checks.Equal("sent to the bridge's broadcast address only", once.outcome.broadcasts.size(),
                     size_t{1});
        if (!once.outcome.broadcasts.empty())
            checks.Equal("the bridge's broadcast", Text(once.outcome.broadcasts[0]),
                         std::string("10.77.0.255:6971"));
        checks.True("the silent server got the broadcast: " + lan.ServerOutput(0),
                    lan.ServerOutput(0).find("-> silent") != std::string::npos);

        // Three sends half a second apart: the every-second server answers the first and the
        // third; one result. The room keeps the third reply inside the timeout on a loaded machine,
        // and so the server's count where the next pass expects it.
        o.sweep.timeout = 1500ms;
        o.sweep.retries = 2;
        Found thrice = Discover(o);
        checks.Equal("three sends", Names(thrice), std::string("10.77.0.13:6971 "));
        checks.Equal("the second reply is ignored", thrice.outcome.ignoredReplies, size_t{1});
        checks.True("done", thrice.outcome.kind == DiscoveryOutcome::Kind::Done);

        // Its next query is one it lets pass: the resend halfway through the timeout finds it.
        o.sweep.timeout = 1000ms;
        o.sweep.retries = 1;
        Found retried = Discover(o);
        checks.Equal("with a resend", Names(retried), std::string("10.77.0.13:6971 "));
        const SweepResult& r = retried.servers["10.77.0.13:6971"].result;
        checks.Equal("up", static_cast<int>(r.status), static_cast<int>(SweepStatus::Up));
        checks.Equal("decoded host", r.texts[0].str(), std::string("Every Second"));
        checks.True("query_ms from the first send, so after the resend",
                    r.queryMs && *r.queryMs >= 495 && *r.queryMs < 1000);
        checks.Equal("nothing ignored", retried.outcome.ignoredReplies, size_t{0});

        // The second port, with an echo to the server that answered from the bridge's subnet.
        o.sweep.timeout = 400ms;
        o.sweep.retries = 0;
        o.port = 6972;
        o.sweep.ping = true;
        o.sweep.pingTimeout = 1000ms;
        Found second = Discover(o);
        checks.Equal("on the second port", Names(second), std::string("10.77.0.12:6972 "));
        const SweepResult& s = second.servers["10.77.0.12:6972"].result;
        checks.Equal("its host", s.texts[0].str(), std::string("Second Port"));
        checks.True("pinged: " + s.pingError, s.pingMs.has_value());

        // A broadcast address of another subnet: nothing found, and why it went nowhere.
        o.port = 6971;
        o.sweep.retries = 1;
        o.broadcasts = {Ipv4Endpoint(Ip("10.78.0.255"), 1)};
        Found other = Discover(o);
        checks.Equal("another subnet", Names(other), std::string());
        checks.True("done", other.outcome.kind == DiscoveryOutcome::Kind::Done);
        checks.Equal("given addresses replace the interfaces', on the port asked",
                     other.outcome.broadcasts.size() == 1 ? Text(other.outcome.broadcasts[0]) : "",
                     std::string("10.78.0.255:6971"));
        checks.True("the warning names the address",
                    other.outcome.warnings.size() == 1 &&
                        other.outcome.warnings[0].find("10.78.0.255") != std::string::npos);
        return checks.Failures();
    });
}

TEST(DiscoveryOnALan, CancelFromAnotherThreadEndsThePassAndEveryLaterOne) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        CLanLinks lan(GAME_SERVER_SIM);
        if (std::string failed = StartLan(lan, {}); !failed.empty())
            return failed;
        DiscoveryOptions o;
        o.sweep.timeout = 60s;
        CDiscovery discovery(o);
        std::thread cancel([&] {
            std::this_thread::sleep_for(100ms);
            discovery.Cancel();
        });
        const auto start = std::chrono::steady_clock::now();
        const DiscoveryOutcome out = discovery.Run([](const DiscoveredServer&) {});
        cancel.join();
        checks.True("cancelled", out.kind == DiscoveryOutcome::Kind::Cancelled);
        checks.True("promptly", std::chrono::steady_clock::now() - start < 5s);
        checks.True("and every later pass at once",
                    discovery.Run([](const DiscoveredServer&) {}).kind == DiscoveryOutcome::Kind::Cancelled);
        return checks.Failures();
    });
}

TEST(DiscoveryIsolated, NoInterfaceWithABroadcastAddressIsSaid) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        DiscoveryOptions o;
        o.sweep.timeout = 100ms;
        CDiscovery discovery(o);
        const DiscoveryOutcome out = discovery.Run([](const DiscoveredServer&) {});
        checks.True("no broadcast address", out.kind == DiscoveryOutcome::Kind::NoBroadcast);
        checks.True("says so: " + out.reason, out.reason.find("broadcast address") != std::string::npos);
        checks.True("nowhere sent", out.broadcasts.empty());
        return checks.Failures();
    });
}
} // namespace
