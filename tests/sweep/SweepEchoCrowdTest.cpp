// More echo replies at once than an ICMP socket holds by default, in a network namespace of the
// test's own, on either kind of ICMP socket, and more than the system lets its buffer hold.
// Addresses: the namespace's 127.0.16.0/20 and 127.1.0.0/18.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/socket/Winsock.h"
#include "sweep/Sweep.h"
#include "tests/echo/Isolation.h"
#include "tools/RangeServer.h"

namespace {
using namespace std::chrono_literals;

// With --ping on 4,096 answering servers at once, every echo reply is counted, on either kind of
// ICMP socket.
struct EchoCase {
    const char* name;
    bool datagram; // the namespace's ping group open: the datagram socket; else the raw one
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

class SweepEchoCrowd : public ::testing::TestWithParam<EchoCase> {};

TEST_P(SweepEchoCrowd, NoAnsweredEchoIsReportedLost) {
    IsolationOptions options;
    options.openPingGroup = GetParam().datagram;
    const bool datagram = GetParam().datagram;
    EXPECT_ISOLATED(
        options,
        [datagram] {
            ChildChecks checks;
            if (datagram ? !CanOpenDatagramIcmpSocket()
                         : CanOpenDatagramIcmpSocket() || !CanOpenRawIcmpSocket())
                return SkipBecause("this namespace does not give the ICMP socket the case is about");
            SimOptions sim;
            sim.range = "127.0.16.0/20";
            CRangeServer server(sim);
            std::string error;
            if (!server.Open(error))
                return SkipBecause("cannot serve 4,096 addresses: " + error);
            std::atomic<bool> stop{false};
            std::thread serving([&] { server.Serve([&] { return stop.load(); }); });
            std::vector<Endpoint> targets;
            for (std::uint32_t i = 0; i < 4096; ++i)
                targets.push_back(Ipv4Endpoint(ws::htonl((127u << 24) | ((16u << 8) + i))));
            SweepOptions o;
            o.timeout = 5s;
            o.pingTimeout = 3s;
            o.concurrency = 4096;
            o.ping = true;
            CSweep sweep(o);
            size_t up = 0, measured = 0;
            std::string lost;
            sweep.Run(targets, [&](const SweepResult& r) {
                up += r.status == SweepStatus::Up;
                measured += r.pingMs.has_value();
                if (r.status == SweepStatus::Up && !r.pingMs && lost.empty())
                    lost = r.pingError;
            });
            stop = true;
            serving.join();
            checks.Equal("answered", up, size_t{4096});
            checks.Equal("echoes measured (first lost: " + lost + ")", measured, size_t{4096});
            return checks.Failures();
        },
        std::chrono::seconds(60));
}

INSTANTIATE_TEST_SUITE_P(Sockets, SweepEchoCrowd,
                         ::testing::Values(EchoCase{"datagram", true}, EchoCase{"raw", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without CAP_NET_ADMIN the buffer stops at net.core.rmem_max, short of 16,384 replies: the echoes
// then go out no faster than it holds them. The servers run in a process of their own, since one
// may not hold 32,768 sockets.
TEST(SweepEchoCrowdSmallBuffer, NoMoreEchoesGoOutThanTheBufferHolds) {
    IsolationOptions options;
    options.dropAdminCapability = true;
    EXPECT_ISOLATED(
        options,
        [] {
            ChildChecks checks;
            if (CanOpenDatagramIcmpSocket() || !CanOpenRawIcmpSocket())
                return SkipBecause("this namespace gives no raw ICMP socket alone");
            int ready[2];
            if (pipe(ready) != 0)
                return std::string("pipe failed");
            const pid_t serverProcess = fork();
            if (serverProcess == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                close(ready[0]);
                SimOptions sim;
                sim.range = "127.1.0.0/18";
                CRangeServer server(sim);
                std::string error;
                const char opened = server.Open(error) ? '1' : '0';
                [[maybe_unused]] ssize_t n = write(ready[1], &opened, 1);
                const auto until = std::chrono::steady_clock::now() + 60s;
                if (opened == '1')
                    server.Serve([&] { return std::chrono::steady_clock::now() > until; });
                _exit(0);
            }
            close(ready[1]);
            pollfd wait{ready[0], POLLIN, 0};
            char opened = '0';
            const bool serving =
                poll(&wait, 1, 30000) == 1 && read(ready[0], &opened, 1) == 1 && opened == '1';
            close(ready[0]);
            if (!serving) {
                kill(serverProcess, SIGKILL);
                waitpid(serverProcess, nullptr, 0);
                return SkipBecause("cannot serve 16,384 addresses");
            }
            std::vector<Endpoint> targets;
            for (std::uint32_t i = 0; i < 16384; ++i)
                targets.push_back(Ipv4Endpoint(ws::htonl((127u << 24) | (1u << 16) | i)));
            SweepOptions o;
            o.timeout = 10s;
            o.pingTimeout = 5s;
            o.concurrency = 16384;
            o.ping = true;
            CSweep sweep(o);
            size_t up = 0, measured = 0;
            std::string lost;
            sweep.Run(targets, [&](const SweepResult& r) {
                up += r.status == SweepStatus::Up;
                measured += r.pingMs.has_value();
                if (r.status == SweepStatus::Up && !r.pingMs && lost.empty())
                    lost = r.pingError;
            });
            kill(serverProcess, SIGKILL);
            waitpid(serverProcess, nullptr, 0);
            checks.Equal("answered", up, size_t{16384});
            checks.Equal("echoes measured (first lost: " + lost + ")", measured, size_t{16384});
            return checks.Failures();
        },
        std::chrono::seconds(90));
}

} // namespace
