// Who may answer a query of the engine's one socket: only the server's own address and port.
// Addresses: 127.11.6.0/24 (beside SweepTest.cpp's).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "protocol/StatusDatagram.h"
#include "sweep/Sweep.h"

namespace {
using namespace std::chrono_literals;

std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields)
        out += (out.empty() ? "" : "\x01") + f;
    return out;
}

// One socket for the whole pass, yet a datagram counts only from the server's own address and
// port, as a connected socket's filter had it.
struct WrongSenderCase {
    const char* name;
    const char* from; // where the first reply comes from
    std::uint16_t fromPort;
    bool thenOwn; // a reply from the server's own address and port follows
    SweepStatus status;
};

TEST(SweepSender, OnlyTheServersOwnAddressAndPortAnswer) {
    const WrongSenderCase cases[] = {
        {"another port of its address", "127.11.6.1", 6972, false, SweepStatus::Silent},
        {"another address, its port", "127.11.6.9", kGameServerPort, false, SweepStatus::Silent},
        {"another port, then its own", "127.11.6.1", 6973, true, SweepStatus::Up},
    };
    for (const WrongSenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bound = [](const char* address, std::uint16_t port) {
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(port);
            at.sin_addr.s_addr = inet_addr(address);
            EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << address << ":" << port;
            return fd;
        };
        const int server = bound("127.11.6.1", kGameServerPort);
        const int other = bound(c.from, c.fromPort);
        timeval patience{10, 0};
        setsockopt(server, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        std::thread serving([&] {
            char query[64];
            sockaddr_in client{};
            socklen_t size = sizeof client;
            if (recvfrom(server, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&client), &size) < 0)
                return;
            const std::string wrong = Joined({"a", "b", "Wrong Sender"});
            sendto(other, wrong.data(), wrong.size(), 0, reinterpret_cast<sockaddr*>(&client), size);
            if (!c.thenOwn)
                return;
            // After the wrong one has surely been read: its echo goes the same way first.
            std::this_thread::sleep_for(50ms);
            const std::string own = Joined({"a", "b", "Own Sender"});
            sendto(server, own.data(), own.size(), 0, reinterpret_cast<sockaddr*>(&client), size);
        });
        SweepOptions o;
        o.timeout = 400ms;
        o.retries = 0;
        CSweep sweep(o);
        SweepResult r;
        EXPECT_TRUE(
            sweep.Run({Ipv4Endpoint(inet_addr("127.11.6.1"))}, [&](const SweepResult& got) { r = got; }));
        serving.join();
        close(server);
        close(other);
        EXPECT_EQ(r.status, c.status) << r.error;
        if (c.status == SweepStatus::Up) {
            EXPECT_EQ(r.texts[static_cast<size_t>(ReplyField::Host)], "Own Sender");
        }
    }
}

} // namespace
