// The blocking datagram socket: its states, its texts, and its waits on loopback.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

#include "query/BlockingSocket.h"
#include "tests/query/QueryTestSupport.h"
#include "tools/SimRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Message(int code, const char* operation, UINT size = 256) {
    ws::WSASetLastError(code);
    CBlockingSocketException e(operation);
    std::string text(size, '#');
    EXPECT_TRUE(e.GetErrorMessage(text.data(), size));
    return text.c_str();
}

TEST(BlockingSocketException, MessageWithAndWithoutCodeAndCut) {
    // The system's words follow on a second line, where the number has any.
    EXPECT_EQ(Message(10040, "ReceiveDatagram"), "ReceiveDatagram error #10040\nMessage too long");
    EXPECT_EQ(Message(10013, "SendDatagram"), "SendDatagram error #10013\nPermission denied");
    EXPECT_EQ(Message(10054, "ReceiveDatagram"), "ReceiveDatagram error #10054\nConnection reset by peer");
    EXPECT_EQ(Message(0, "Send timeout"), "Send timeout");
    EXPECT_EQ(Message(-5, "Close"), "Close error #-5");
    EXPECT_EQ(Message(10093, "Create"), "Create error #10093");
    EXPECT_EQ(Message(10040, "ReceiveDatagram", 1), "");
    EXPECT_EQ(Message(10040, "ReceiveDatagram", 8), "Receive");
    EXPECT_EQ(Message(0, "Send timeout", 8), "Send ti");

    ws::WSASetLastError(10054);
    CBlockingSocketException e("SendDatagram");
    EXPECT_EQ(e.m_nSocketError, 10054);
    EXPECT_EQ(e.m_strOperation, "SendDatagram");
    EXPECT_STREQ(e.GetRuntimeClass()->m_lpszClassName, "CBlockingSocketException");
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    CBlockingSocket s;
    EXPECT_STREQ(s.GetRuntimeClass()->m_lpszClassName, "CBlockingSocket");
}

class BlockingSocket : public SocketLayerTest {};

TEST_F(BlockingSocket, StatesOfCreateAndClose) {
    CBlockingSocket s;
    EXPECT_EQ(s.m_hSock, 0u);
    s.Close(); // nothing open: nothing happens
    s.Create(ws::SOCK_DGRAM);
    EXPECT_NE(s.m_hSock, 0u);
    s.Close();
    EXPECT_EQ(s.m_hSock, 0u);
    s.Close();

    ws::WSACleanup();
    try {
        s.Create(ws::SOCK_DGRAM);
        ADD_FAILURE() << "Create did not throw";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(MessageOf(e), "Create error #10093");
    }
    EXPECT_EQ(s.m_hSock, ws::INVALID_SOCKET);
    ws::WSADATA data{};
    ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);

    s.m_hSock = 987654; // not a socket of the layer
    EXPECT_THROW(s.Close(), CBlockingSocketException);
    EXPECT_EQ(s.m_hSock, 987654u);
    s.m_hSock = 0;
}

TEST_F(BlockingSocket, SendAndReceiveWithoutASocketThrowTheLayersError) {
    CBlockingSocket s;
    ws::sockaddr_in to = Loopback("127.3.1.1", 6971);
    char buffer[16];
    try {
        s.SendDatagram("anyt", 4, to, 0);
        ADD_FAILURE();
    } catch (const CException& e) {
        EXPECT_EQ(MessageOf(e), "SendDatagram error #10038\nSocket operation on non-socket");
    }
    try {
        s.ReceiveDatagram(buffer, sizeof buffer, nullptr, 0);
        ADD_FAILURE();
    } catch (const CException& e) {
        EXPECT_EQ(MessageOf(e), "ReceiveDatagram error #10038\nSocket operation on non-socket");
    }
}

TEST_F(BlockingSocket, ReceivesWithAndWithoutSenderAndReturnsZeroWhenNothingCame) {
    SimOptions o;
    o.address = "127.3.1.2";
    o.raw = "hello";
    CSimRunner server(o);
    ASSERT_TRUE(server.IsOpen()) << server.Error();

    CBlockingSocket s;
    s.Create(ws::SOCK_DGRAM);
    char buffer[64];
    EXPECT_EQ(s.ReceiveDatagram(buffer, sizeof buffer, nullptr, 0), 0); // checks once, no wait

    ws::sockaddr_in to = Loopback("127.3.1.2", 6971);
    EXPECT_EQ(s.SendDatagram("anyt", 4, to, 2), 4);
    ws::sockaddr_in from{};
    ASSERT_EQ(s.ReceiveDatagram(buffer, sizeof buffer, &from, 2), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_STREQ(ws::inet_ntoa(from.sin_addr), "127.3.1.2");
    EXPECT_EQ(ws::ntohs(from.sin_port), 6971);

    s.SendDatagram("anyt", 4, to, 2);
    std::fill(std::begin(buffer), std::end(buffer), 'z');
    ASSERT_EQ(s.ReceiveDatagram(buffer, sizeof buffer, nullptr, 2), 5);
    EXPECT_EQ(buffer[5], 'z'); // no terminator added
    s.Close();
}

TEST_F(BlockingSocket, DatagramLongerThanTheBufferIsAReceiveFailure) {
    SimOptions o;
    o.address = "127.3.1.3";
    o.raw = std::string(17, 'r');
    CSimRunner server(o);
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    CBlockingSocket s;
    s.Create(ws::SOCK_DGRAM);
    ws::sockaddr_in to = Loopback("127.3.1.3", 6971);
    char buffer[17];
    s.SendDatagram("anyt", 4, to, 2);
    EXPECT_EQ(s.ReceiveDatagram(buffer, 17, nullptr, 2), 17);
    s.SendDatagram("anyt", 4, to, 2);
    try {
        s.ReceiveDatagram(buffer, 16, nullptr, 2);
        ADD_FAILURE() << "a 17-byte datagram fitted a 16-byte buffer";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(e.m_nSocketError, ws::WSAEMSGSIZE);
    }
    EXPECT_NE(s.m_hSock, 0u); // the socket stays open
    s.Close();
}

TEST_F(BlockingSocket, RefusedPortCountsAsNothingReceived) {
    CBlockingSocket s;
    s.Create(ws::SOCK_DGRAM);
    ws::sockaddr_in to = Loopback("127.3.1.4", 6971); // nothing listens here
    s.SendDatagram("anyt", 4, to, 2);
    char buffer[16];
    auto start = Clock::now();
    EXPECT_EQ(s.ReceiveDatagram(buffer, sizeof buffer, nullptr, 5), 0);
    // The refusal ends the 5 s wait; the bound only tells the two apart.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::printf("the refusal ended the wait after %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_LT(took, std::chrono::seconds(1));
    s.Close();
}

std::atomic<int> g_signals{0};
extern "C" void CountSignal(int) {
    ++g_signals;
}

TEST_F(BlockingSocket, ASignalDuringTheWaitNeitherEndsNorStretchesIt) {
    struct sigaction action {
    }, previous{};
    action.sa_handler = CountSignal; // no SA_RESTART: the wait itself is interrupted
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &action, &previous), 0);
    g_signals = 0;

    CBlockingSocket s;
    s.Create(ws::SOCK_DGRAM);
    pthread_t self = pthread_self();
    std::thread interrupter([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pthread_kill(self, SIGUSR2);
    });
    char buffer[16];
    auto start = Clock::now();
    int received = s.ReceiveDatagram(buffer, sizeof buffer, nullptr, 1);
    auto waited = Clock::now() - start;
    interrupter.join();
    sigaction(SIGUSR2, &previous, nullptr);
    s.Close();

    EXPECT_EQ(g_signals.load(), 1);
    EXPECT_EQ(received, 0);
    std::printf(
        "the 1 s wait with a signal in it took %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_LT(waited, std::chrono::seconds(5));
}

} // namespace
