// The socket layer's Winsock shape: conversions, argument checks and the error numbers it reports.
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "tests/query/QueryTestSupport.h"

namespace {

TEST(SocketLayerAddresses, InetAddrReadsTheClassicForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1"},          {"127.1", "127.0.0.1"},         {"127.0.1", "127.0.0.1"},
        {"2130706433", "127.0.0.1"},         {"0x7f.0.0.1", "127.0.0.1"},    {"0177.0.0.01", "127.0.0.1"},
        {"127.0.0.1 trailing", "127.0.0.1"}, {"10.20.30.40", "10.20.30.40"},
    };
    for (const auto& [text, dotted] : cases) {
        ws::in_addr a{ws::inet_addr(text)};
        EXPECT_STREQ(ws::inet_ntoa(a), dotted) << text;
    }
    for (const char* bad :
         {"", "localhost", "127.0.0.256", "1.2.3.4.5", "127..1", "08.1.1.1", "0x", "-1", "1.2.3.4x"})
        EXPECT_EQ(ws::inet_addr(bad), ws::INADDR_NONE) << '"' << bad << '"';
    EXPECT_EQ(ws::inet_addr(nullptr), ws::INADDR_NONE);
    EXPECT_EQ(ws::htons(6971), 0x3B1B); // 0x1B 0x3B on the wire
    EXPECT_EQ(ws::ntohl(ws::htonl(0x01020304)), 0x01020304u);
}

class SocketLayer : public SocketLayerTest {};

TEST_F(SocketLayer, RefusesCallsBeforeStartAndHandlesItDidNotHandOut) {
    ws::WSACleanup();
    EXPECT_EQ(ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0), ws::INVALID_SOCKET);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSANOTINITIALISED);
    ws::WSADATA data{};
    ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);

    EXPECT_EQ(ws::closesocket(0), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);
    ws::SOCKET s = ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    ASSERT_NE(s, ws::INVALID_SOCKET);
    EXPECT_EQ(ws::closesocket(s), 0);
    // Closed once: a second close must not reach whatever now holds that descriptor.
    int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(ws::closesocket(s), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);
    EXPECT_EQ(::fcntl(other, F_GETFD), FD_CLOEXEC);
    ::close(other);

    EXPECT_EQ(ws::socket(6, ws::SOCK_DGRAM, 0), ws::INVALID_SOCKET);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEAFNOSUPPORT);
    EXPECT_EQ(ws::socket(ws::AF_INET, 9, 0), ws::INVALID_SOCKET);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAESOCKTNOSUPPORT);
}

TEST_F(SocketLayer, NeverHandsOutZero) {
    int savedStdin = ::dup(0);
    ASSERT_GE(savedStdin, 0);
    ::close(0);
    ws::SOCKET s = ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    ::dup2(savedStdin, 0);
    ::close(savedStdin);
    ASSERT_NE(s, ws::INVALID_SOCKET);
    EXPECT_NE(s, 0u);
    EXPECT_EQ(ws::closesocket(s), 0);
}

TEST_F(SocketLayer, SendRefusesBroadcastAnyAddressAndShortAddresses) {
    ws::SOCKET s = ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    ASSERT_NE(s, ws::INVALID_SOCKET);
    struct Case {
        const char* address;
        int port;
        int error;
    };
    for (const Case& c :
         {Case{"255.255.255.255", 6971, ws::WSAEACCES}, Case{"0.0.0.0", 6971, ws::WSAEADDRNOTAVAIL},
          Case{"127.0.0.1", 0, ws::WSAEADDRNOTAVAIL}}) {
        ws::sockaddr_in to = Loopback(c.address, c.port);
        EXPECT_EQ(ws::sendto(s, "anyt", 4, 0, reinterpret_cast<ws::sockaddr*>(&to), sizeof to),
                  ws::SOCKET_ERROR);
        EXPECT_EQ(ws::WSAGetLastError(), c.error) << c.address;
    }
    ws::sockaddr_in to = Loopback("127.3.0.1", 6971);
    EXPECT_EQ(ws::sendto(s, "anyt", 4, 0, reinterpret_cast<ws::sockaddr*>(&to), 8), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEFAULT);
    ws::closesocket(s);
}

TEST_F(SocketLayer, SelectChecksItsSetsAndTimeOut) {
    ws::fd_set empty{};
    ws::timeval zero{0, 0};
    EXPECT_EQ(ws::select(0, &empty, nullptr, nullptr, &zero), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEINVAL);

    ws::fd_set unknown{};
    ws::FdSet(12345, unknown);
    EXPECT_EQ(ws::select(0, &unknown, nullptr, nullptr, &zero), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);

    ws::SOCKET s = ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    ws::fd_set both{};
    ws::FdSet(s, both);
    ws::fd_set write = both;
    ws::timeval negative{-1, 0};
    EXPECT_EQ(ws::select(0, &both, nullptr, nullptr, &negative), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEINVAL);
    // Readable: nothing waiting; writable: at once. Only the ready one stays in its set.
    ws::FdSet(s, both);
    EXPECT_EQ(ws::select(0, &both, &write, nullptr, &zero), 1);
    EXPECT_FALSE(ws::FdIsSet(s, both));
    EXPECT_TRUE(ws::FdIsSet(s, write));
    ws::closesocket(s);
}

} // namespace
