// ICMP errors forged by a raw socket of the test's own against the engine's queries, in a network
// namespace of the test's own. Addresses: the namespace's 127.0.0.0/8.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "sweep/Sweep.h"
#include "tests/echo/Isolation.h"

namespace {
using namespace std::chrono_literals;

std::uint32_t Addr(const char* dotted) {
    return inet_addr(dotted);
}

std::uint16_t Checksum(const std::uint8_t* data, size_t length) {
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2)
        sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

void PutIpHeader(std::uint8_t* p, std::uint16_t total, std::uint8_t protocol, std::uint32_t from,
                 std::uint32_t to) {
    p[0] = 0x45;
    p[2] = static_cast<std::uint8_t>(total >> 8);
    p[3] = static_cast<std::uint8_t>(total);
    p[8] = 64;
    p[9] = protocol;
    std::memcpy(p + 12, &from, 4);
    std::memcpy(p + 16, &to, 4);
    const std::uint16_t sum = Checksum(p, 20);
    p[10] = static_cast<std::uint8_t>(sum >> 8);
    p[11] = static_cast<std::uint8_t>(sum);
}

// An ICMP destination-unreachable from `from` about the UDP datagram client -> server, as a
// router or the server's host would send it.
std::string ForgeUnreachable(int raw, std::uint8_t code, std::uint32_t from, std::uint32_t client,
                             std::uint16_t clientPort, std::uint32_t server, std::uint16_t serverPort) {
    std::uint8_t packet[20 + 8 + 20 + 8] = {};
    PutIpHeader(packet, sizeof packet, IPPROTO_ICMP, from, client);
    std::uint8_t* icmp = packet + 20;
    icmp[0] = 3; // destination unreachable
    icmp[1] = code;
    PutIpHeader(icmp + 8, 20 + 8 + 4, IPPROTO_UDP, client, server);
    std::uint8_t* udp = icmp + 28;
    udp[0] = static_cast<std::uint8_t>(clientPort >> 8);
    udp[1] = static_cast<std::uint8_t>(clientPort);
    udp[2] = static_cast<std::uint8_t>(serverPort >> 8);
    udp[3] = static_cast<std::uint8_t>(serverPort);
    udp[5] = 12; // the query's length: its header and "anyt"
    const std::uint16_t sum = Checksum(icmp, sizeof packet - 20);
    icmp[2] = static_cast<std::uint8_t>(sum >> 8);
    icmp[3] = static_cast<std::uint8_t>(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = client;
    if (sendto(raw, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return std::string("cannot send the forged error: ") + std::strerror(errno);
    return {};
}

// A port-unreachable refuses only when it comes from the server's own address; every other ICMP
// error is a note, and the wait goes on.
struct ForgedCase {
    const char* name;
    const char* from;   // the forged error's source
    std::uint8_t code;  // of destination-unreachable: 3 port, 1 host
    bool serverAnswers; // 50 ms after the forged error
    SweepStatus status;
    const char* errorSays;                     // in the result's error; "" for none
    std::uint16_t aboutPort = kGameServerPort; // the destination port of the datagram it names
};

void PrintTo(const ForgedCase& c, std::ostream* os) {
    *os << c.name;
}

class SweepForgedIcmp : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(SweepForgedIcmp, OnlyTheServersOwnRefusalCounts) {
    const ForgedCase c = GetParam();
    EXPECT_ISOLATED(IsolationOptions{}, [c] {
        ChildChecks checks;
        const int raw = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
        if (raw < 0)
            return SkipBecause(std::string("no raw socket to forge an ICMP error with: ") +
                               std::strerror(errno));
        const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(kGameServerPort);
        at.sin_addr.s_addr = Addr("127.0.0.2");
        checks.True("server binds", bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0);
        timeval wait{2, 0};
        setsockopt(server, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string serverError;
        std::thread serving([&] {
            char query[64];
            sockaddr_in client{};
            socklen_t size = sizeof client;
            if (recvfrom(server, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&client), &size) < 0) {
                serverError = "no query came";
                return;
            }
            serverError = ForgeUnreachable(raw, c.code, Addr(c.from), client.sin_addr.s_addr,
                                           ntohs(client.sin_port), Addr("127.0.0.2"), c.aboutPort);
            if (!c.serverAnswers)
                return;
            std::this_thread::sleep_for(50ms);
            const std::string reply = "\x01"
                                      "a\x01"
                                      "b\x01Forged Around\x01Monza\x01x\x01"
                                      "1/8";
            sendto(server, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&client), size);
        });
        SweepOptions o;
        o.timeout = 600ms;
        o.retries = 0;
        CSweep sweep(o);
        SweepResult result;
        sweep.Run({Ipv4Endpoint(Addr("127.0.0.2"))}, [&](const SweepResult& r) { result = r; });
        serving.join();
        close(server);
        close(raw);
        checks.Equal("the stand-in: " + serverError, serverError, std::string());
        checks.Equal("status (error: " + result.error + ")", static_cast<int>(result.status),
                     static_cast<int>(c.status));
        if (*c.errorSays)
            checks.True("the error says \"" + std::string(c.errorSays) + "\": " + result.error,
                        result.error.find(c.errorSays) != std::string::npos);
        else
            checks.Equal("no error", result.error, std::string());
        return checks.Failures();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SweepForgedIcmp,
    ::testing::Values(
        ForgedCase{"PortUnreachableFromAThirdAddress", "127.0.0.99", 3, true, SweepStatus::Up, ""},
        ForgedCase{"PortUnreachableFromTheServer", "127.0.0.2", 3, true, SweepStatus::Refused, "refused"},
        ForgedCase{"PortUnreachableFromAThirdAddressThenSilence", "127.0.0.99", 3, false, SweepStatus::Silent,
                   "port unreachable from 127.0.0.99"},
        ForgedCase{"HostUnreachableFromARouterThenSilence", "127.0.0.99", 1, false, SweepStatus::Unreachable,
                   "host unreachable from 127.0.0.99"},
        ForgedCase{"HostUnreachableThenTheReply", "127.0.0.99", 1, true, SweepStatus::Up, ""},
        // Errors are matched to a server by the destination of the datagram they name, port included.
        ForgedCase{"PortUnreachableFromTheServerAboutAnotherPort", "127.0.0.2", 3, true, SweepStatus::Up, "",
                   6972}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
