#include <cstring>

#include "tests/echo/BindingFixture.h"
#include "tests/echo/Isolation.h"
#include "tests/echo/StreamPeer.h"

namespace {
// A stream socket of the bound library, connected to the peer.
ws::SOCKET ConnectTo(const char* address, WORD port) {
    WinsockEntryTable& t = *g_pWinsockTable;
    ws::SOCKET s = t.socket(ws::AF_INET, ws::SOCK_STREAM, 0);
    ws::sockaddr_in to{};
    to.sin_family = ws::AF_INET;
    to.sin_port = t.htons(port);
    to.sin_addr.s_addr = t.inet_addr(address);
    if (s == ws::INVALID_SOCKET || t.connect(s, reinterpret_cast<ws::sockaddr*>(&to), sizeof to) != 0) {
        ADD_FAILURE() << "connect to " << address << ":" << port << " failed with " << t.WSAGetLastError();
    }
    return s;
}

bool IsLookupError(DWORD code) {
    return code >= 11001 && code <= 11004;
}
} // namespace

TEST_F(BindingTest, ReadLineStopsAtTheTerminatorAZeroByteOrTheEnd) {
    CTestSocketFile file;
    StreamPeer peer("127.0.4.2", std::string("first\nsec;ond\0rest", 18));
    file.Attach(ConnectTo("127.0.4.2", peer.Port()));
    CString line;
    file.ReadLine(line);
    EXPECT_EQ(line, "first\n");
    file.SetTerminator(';');
    file.ReadLine(line);
    EXPECT_EQ(line, "sec;");
    file.ReadLine(line);
    EXPECT_EQ(line, "ond"); // the zero byte ends the line and is not part of it
    file.ReadLine(line);
    EXPECT_EQ(line, "rest"); // the peer closed mid-line
    file.ReadLine(line);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(file.IsClosed());
}

TEST_F(BindingTest, ReceiveGivesTheCountAndClosesAtTheEndOfTheStream) {
    CTestSocketFile file;
    StreamPeer peer("127.0.4.3", "abc");
    file.Attach(ConnectTo("127.0.4.3", peer.Port()));
    peer.WaitUntilSent();
    EXPECT_TRUE(file.IsDataWaiting());
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(file.Receive(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("abc\0\0\0\0\0", 8));
    EXPECT_EQ(file.Receive(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(file.IsClosed());
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST_F(BindingTest, CloseDoesNotWaitForAPeerThatKeepsTheStreamOpen) {
    CTestSocketFile file;
    StreamPeer peer("127.0.4.4", "unread", true);
    ws::SOCKET s = ConnectTo("127.0.4.4", peer.Port());
    file.Attach(s);
    EXPECT_EQ(file.GetSocket(), s);
    file.Close();
    EXPECT_TRUE(file.IsClosed());
    EXPECT_EQ(g_pWinsockTable->closesocket(s), ws::SOCKET_ERROR); // already closed
    peer.Release();
}

TEST_F(BindingTest, SetPortByNumberOrServiceName) {
    CTestSocketFile file;
    CString service;
    struct Case {
        const char* text; // none: the number
        WORD number;
        const char* service;
        WORD port;
    };
    const Case cases[] = {
        {nullptr, 6971, "Port #6971", 6971},
        {nullptr, 65000, "Port #65000", 65000},
        {"80", 0, "http", 80},
        {"Echo", 0, "echo", 7},
    };
    for (const Case& c : cases) {
        if (c.text)
            file.SetPort(c.text);
        else
            file.SetPort(c.number);
        file.GetService(service);
        EXPECT_EQ(service, c.service);
        WORD out = 0;
        EXPECT_EQ(file.GetPort(&out), c.port);
        EXPECT_EQ(out, c.port);
    }
    file.SetPort(static_cast<WORD>(6971));
    EXPECT_EQ(file.GetErrorCode(), static_cast<DWORD>(ws::WSANO_DATA)); // no service on 6971

    file.SetPort("Echo");
    file.SetPort("no-such-service");
    EXPECT_EQ(file.GetErrorCode(), static_cast<DWORD>(ws::WSANO_DATA));
    file.GetService(service);
    EXPECT_EQ(service, "echo");
    EXPECT_EQ(file.GetPort(nullptr), 7);

    file.SetPort(static_cast<const char*>(nullptr));
    file.GetService(service);
    EXPECT_TRUE(service.IsEmpty());
    EXPECT_EQ(file.Port(), 0);
}

// Name lookups run in a namespace of their own: a lookup that the hosts file cannot answer finds
// no resolver there and goes nowhere.
TEST_F(BindingTest, SetAddressWithDottedTextHostNameEmptyTextAndNone) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        CTestSocketFile file;
        CString dotted, host;
        file.SetAddress("127.0.0.1");
        file.GetAddress(dotted);
        file.GetHostName(host);
        checks.Equal("dotted", dotted, CString("127.0.0.1"));
        checks.Equal("reverse lookup", host, CString("localhost"));
        checks.Equal("no error", file.GetErrorCode(), 0u);

        file.SetAddress("localhost");
        file.GetAddress(dotted);
        file.GetHostName(host);
        checks.Equal("host name dotted", dotted, CString("127.0.0.1"));
        checks.Equal("host name", host, CString("localhost"));

        file.SetPort(static_cast<WORD>(80));
        file.SetAddress(nullptr);
        file.GetAddress(dotted);
        file.GetHostName(host);
        checks.True("none empties address and host name", dotted.IsEmpty() && host.IsEmpty());
        CString service;
        file.GetService(service);
        checks.Equal("none keeps the service", service, CString("http"));

        file.SetAddress("");
        file.GetAddress(dotted);
        file.GetHostName(host);
        checks.True("empty text: both empty", dotted.IsEmpty() && host.IsEmpty());
        checks.True("empty text: a lookup error, got " + std::to_string(file.GetErrorCode()),
                    IsLookupError(file.GetErrorCode()));

        file.SetAddress(std::string(5000, 'a').c_str());
        file.GetAddress(dotted);
        checks.Equal("overlong text refused", file.GetErrorCode(), static_cast<DWORD>(ws::WSAEINVAL));
        checks.True("overlong text: empty", dotted.IsEmpty());
        return checks.Failures();
    });
}

TEST_F(BindingTest, ReverseLookupWithoutItsEntryFailsIntoTheErrorCode) {
    UseLibraries("winsock-without-gethostbyaddr");
    CTestSocketFile file;
    EXPECT_EQ(g_pWinsockTable->gethostbyaddr, StubZero<decltype(g_pWinsockTable->gethostbyaddr)>);
    file.SetAddress("127.0.0.1");
    CString dotted, host;
    file.GetAddress(dotted);
    file.GetHostName(host);
    EXPECT_EQ(dotted, "127.0.0.1");
    EXPECT_EQ(host, "127.0.0.1");
    // What the library's WSAGetLastError answers: the 120 that the fallback left.
    EXPECT_EQ(file.GetErrorCode(), ERROR_CALL_NOT_IMPLEMENTED);
}
