#include <dlfcn.h>

#include <functional>
#include <set>

#include "platform/os/Version.h"
#include "tests/echo/BindingFixture.h"

namespace {
// The counting library's own counters, read through a reference of the test's own so that they
// survive the binding's unload.
class Counters {
public:
    Counters() : m_lib(LoadLibrary((TestLibraryDir("counting") + "/" + kWinsockLibraryName).c_str())) {}
    ~Counters() { FreeLibrary(m_lib); }
    int Call(const char* name) const { return reinterpret_cast<int (*)()>(GetProcAddress(m_lib, name))(); }
    void SetSendError(int code) const {
        reinterpret_cast<void (*)(int)>(GetProcAddress(m_lib, "CountingSetSendError"))(code);
    }

private:
    HMODULE m_lib;
};
} // namespace

TEST(WinsockLibraryChoice, ByPlatformKindAndMajorVersion) {
    struct Case {
        BOOL known;
        DWORD kind, major;
        const char* file;
    };
    const Case cases[] = {
        {TRUE, VER_PLATFORM_WIN32_NT, 4, "ws2_32.dll"},
        {TRUE, VER_PLATFORM_WIN32_NT, 3, "wsock32.dll"},
        {TRUE, VER_PLATFORM_WIN32_NT, 5, "wsock32.dll"},
        {TRUE, VER_PLATFORM_WIN32_NT, 10, "wsock32.dll"},
        {TRUE, VER_PLATFORM_WIN32_WINDOWS, 4, "wsock32.dll"},
        {TRUE, VER_PLATFORM_LINUX, 6, kWinsockLibraryName},
        {TRUE, VER_PLATFORM_LINUX, 4, kWinsockLibraryName},
        {TRUE, VER_PLATFORM_WIN32s, 3, nullptr},
        {TRUE, 77, 4, nullptr},
        {FALSE, VER_PLATFORM_WIN32_NT, 4, nullptr},
    };
    for (const Case& c : cases) {
        const char* file = WinsockLibraryFor(c.known, c.kind, c.major);
        EXPECT_STREQ(file, c.file) << c.kind << " " << c.major;
    }
}

TEST_F(BindingTest, TheBuiltLibraryHasEveryEntryAndItsCallsReachTheCLibrary) {
    CTestSocketFile file;
    ASSERT_NE(g_pWinsockTable, nullptr);
    WinsockEntryTable& t = *g_pWinsockTable;
    EXPECT_STREQ(t.szLibraryName, kWinsockLibraryName);
    ASSERT_NE(t.hLibrary, nullptr);
    int entries = 0;
    ForEachWinsockEntry(t, [&](const char* name, auto& entry, auto fallback) {
        ++entries;
        EXPECT_NE(entry, fallback) << name;
        EXPECT_EQ(reinterpret_cast<FARPROC>(entry), GetProcAddress(t.hLibrary, name)) << name;
    });
    EXPECT_EQ(entries, kWinsockEntryCount);
    EXPECT_EQ(t.TransmitFile, nullptr);

    // The library's names stay out of the global scope, and its socket is its own export ...
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "WSAStartup"), nullptr);
    EXPECT_NE(reinterpret_cast<void*>(t.socket), ::dlsym(RTLD_DEFAULT, "socket"));
    // ... whose call into the C library's socket does not come back to itself (it would recurse
    // until the stack ran out).
    ws::SOCKET s = t.socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    ASSERT_NE(s, ws::INVALID_SOCKET) << t.WSAGetLastError();
    ws::sockaddr_in local{};
    local.sin_family = ws::AF_INET;
    local.sin_addr.s_addr = t.inet_addr("127.0.4.1");
    EXPECT_EQ(t.bind(s, reinterpret_cast<ws::sockaddr*>(&local), sizeof local), 0);
    int length = sizeof local;
    EXPECT_EQ(t.getsockname(s, reinterpret_cast<ws::sockaddr*>(&local), &length), 0);
    EXPECT_NE(local.sin_port, 0);
    EXPECT_EQ(t.closesocket(s), 0);
}

TEST_F(BindingTest, EveryNameALibraryLacksGetsItsFallback) {
    UseLibraries("counting");
    CTestSocketFile file;
    WinsockEntryTable& t = *g_pWinsockTable;
    const std::set<std::string> present = {"WSAStartup", "WSACleanup", "WSAGetLastError", "send"};
    ForEachWinsockEntry(t, [&](const char* name, auto& entry, auto fallback) {
        if (present.count(name)) {
            EXPECT_EQ(reinterpret_cast<FARPROC>(entry), GetProcAddress(t.hLibrary, name)) << name;
        } else {
            EXPECT_EQ(entry, fallback) << name;
        }
    });

    // One entry of each kind: its answer, and the last error 120 it leaves.
    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    ws::fd_set set{};
    const Case cases[] = {
        {"accept -1", [&] { return t.accept(5, nullptr, nullptr) == ws::INVALID_SOCKET; }},
        {"recv -1", [&] { return t.recv(5, nullptr, 0, 0) == -1; }},
        {"inet_addr all ones", [&] { return t.inet_addr("1.2.3.4") == ws::INADDR_NONE; }},
        {"htonl 0", [&] { return t.htonl(1) == 0; }},
        {"htons 16-bit 0", [&] { return t.htons(80) == 0; }},
        {"gethostbyname none", [&] { return t.gethostbyname("localhost") == nullptr; }},
        {"inet_ntoa none", [&] { return t.inet_ntoa(ws::in_addr{0x0100007f}) == nullptr; }},
        {"__WSAFDIsSet 0", [&] { return t.__WSAFDIsSet(5, &set) == 0; }},
        {"WSASetLastError sets 120, not its argument", [&] { return t.WSASetLastError(5), true; }},
        {"code 120", [&] { return StubCode120<decltype(t.WSAGetLastError)>() == 120; }},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED) << c.what;
    }
}

TEST_F(BindingTest, LiveObjectsShareOneStartAndTheLastOneStops) {
    UseLibraries("counting");
    Counters counters;
    {
        CTestSocketFile first;
        EXPECT_EQ(counters.Call("CountingStarts"), 1);
        EXPECT_EQ(counters.Call("CountingVersion"), 0x0101);
        {
            CTestSocketFile second;
            EXPECT_EQ(counters.Call("CountingStarts"), 1);
            EXPECT_EQ(g_nWinsockUsers, 2);
        }
        EXPECT_EQ(counters.Call("CountingStops"), 0);
        EXPECT_NE(g_pWinsockTable, nullptr);
    }
    EXPECT_EQ(counters.Call("CountingStops"), 1);
    EXPECT_EQ(g_pWinsockTable, nullptr);
    {
        CTestSocketFile again; // binds and starts anew
        EXPECT_EQ(counters.Call("CountingStarts"), 2);
    }
    EXPECT_EQ(counters.Call("CountingStops"), 2);
}

TEST_F(BindingTest, SendRetriesABusyLayerAHundredTimesAndDropsALostConnection) {
    UseLibraries("counting");
    Counters counters;
    struct Case {
        int code;
        int attempts;
        bool socketKept;
    };
    const Case cases[] = {
        {ws::WSAENOBUFS, 100, true}, {ws::WSAEINPROGRESS, 100, true}, {ws::WSAENETRESET, 1, false},
        {ws::WSAENOTCONN, 1, false}, {ws::WSAESHUTDOWN, 1, false},    {ws::WSAECONNRESET, 1, true},
    };
    for (const Case& c : cases) {
        CTestSocketFile file;
        file.Attach(77); // the counting library never looks at the handle
        counters.SetSendError(c.code);
        file.Send("x", 1);
        EXPECT_EQ(counters.Call("CountingSends"), c.attempts) << c.code;
        EXPECT_EQ(file.GetErrorCode(), static_cast<DWORD>(c.code)) << c.code;
        EXPECT_EQ(!file.IsClosed(), c.socketKept) << c.code;
        EXPECT_EQ(file.m_hFile, c.socketKept ? 77 : CFile::hFileNull) << c.code;
    }
}

TEST_F(BindingTest, SendAndReceiveRefuseNoBufferAndNoSocket) {
    CTestSocketFile file;
    char buffer[4];
    file.Send(nullptr, 1);
    EXPECT_EQ(file.GetErrorCode(), ERROR_INVALID_PARAMETER);
    file.Send("x", 1);
    EXPECT_EQ(file.GetErrorCode(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(file.Receive(nullptr, 4), 0u);
    EXPECT_EQ(file.GetErrorCode(), ERROR_INVALID_PARAMETER);
    file.Send("x", 1);
    EXPECT_EQ(file.Receive(buffer, 4), 0u); // no socket: no code stored
    EXPECT_EQ(file.GetErrorCode(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(file.IsDataWaiting());
    CString line = "old";
    file.ReadLine(line);
    EXPECT_TRUE(line.IsEmpty());
    CFile other;
    EXPECT_FALSE(file.SendFile(other, 0, nullptr, nullptr));
}

using BindingDeathTest = BindingTest;

TEST_F(BindingDeathTest, NoUsableLibraryEndsTheProcessAtTheFirstObject) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetLibrarySearchFolders({TestLibraryDir("empty")});
            CTestSocketFile file;
        },
        "");
    EXPECT_DEATH(
        {
            UseLibraries("winsock-without-WSAStartup");
            CTestSocketFile file;
        },
        "");
}
