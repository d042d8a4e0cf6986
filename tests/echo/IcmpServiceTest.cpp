// The ICMP echo service library on its own, loaded as the program loads it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <vector>

#include "platform/core/LastError.h"
#include "platform/icmp/IcmpApi.h"
#include "platform/os/Loader.h"
#include "tests/echo/Isolation.h"
#include "tests/echo/TestLibraries.h"

namespace {
class IcmpService {
public:
    IcmpService() {
        SetLibrarySearchFolders({kBuiltLibraryDir});
        m_lib = LoadLibrary(kIcmpLibraryName);
        SetLibrarySearchFolders({});
        if (!m_lib)
            return;
        create = reinterpret_cast<PFN_IcmpCreateFile>(GetProcAddress(m_lib, "IcmpCreateFile"));
        close = reinterpret_cast<PFN_IcmpCloseHandle>(GetProcAddress(m_lib, "IcmpCloseHandle"));
        send = reinterpret_cast<PFN_IcmpSendEcho>(GetProcAddress(m_lib, "IcmpSendEcho"));
    }
    ~IcmpService() {
        if (m_lib)
            FreeLibrary(m_lib);
    }
    bool Loaded() const { return create && close && send; }

    PFN_IcmpCreateFile create = nullptr;
    PFN_IcmpCloseHandle close = nullptr;
    PFN_IcmpSendEcho send = nullptr;

private:
    HMODULE m_lib = nullptr;
};

const char kData[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr WORD kDataSize = sizeof kData - 1;

// Echoes kData to 127.0.0.1 and checks the record the service wrote; "" when all held.
std::string EchoToLoopback() {
    IcmpService icmp;
    if (!icmp.Loaded())
        return "service library did not load";
    HANDLE h = icmp.create();
    if (h == INVALID_HANDLE_VALUE)
        return "IcmpCreateFile failed with " + std::to_string(GetLastError());
    std::vector<BYTE> buffer(sizeof(ICMP_ECHO_REPLY) + kDataSize);
    char data[kDataSize];
    std::memcpy(data, kData, kDataSize);
    DWORD count = icmp.send(h, ::inet_addr("127.0.0.1"), data, kDataSize, nullptr, buffer.data(),
                            static_cast<DWORD>(buffer.size()), 2000);
    DWORD error = GetLastError();
    ChildChecks checks;
    checks.Equal("count (last error " + std::to_string(error) + ")", count, 1u);
    ICMP_ECHO_REPLY reply;
    std::memcpy(&reply, buffer.data(), sizeof reply);
    checks.Equal("status", reply.Status, IP_SUCCESS);
    checks.Equal("address", reply.Address, ::inet_addr("127.0.0.1"));
    checks.Equal("data size", reply.DataSize, kDataSize);
    checks.True("data points right after the record", reply.Data == buffer.data() + sizeof(ICMP_ECHO_REPLY));
    checks.True("echoed data", std::memcmp(buffer.data() + sizeof(ICMP_ECHO_REPLY), kData, kDataSize) == 0);
    checks.True("reply time-to-live", reply.Options.Ttl > 0);
    checks.True("round trip well under the wait", reply.RoundTripTime < 2000);
    checks.Equal("close", icmp.close(h), TRUE);
    return checks.Failures();
}
} // namespace

TEST(IcmpService, EchoesTheDataBackInTheRecordOnThisHost) {
    std::string reason;
    if (!CanOpenIcmpSocket(reason))
        GTEST_SKIP() << reason;
    EXPECT_EQ(EchoToLoopback(), "");
}

TEST(IcmpService, DatagramSocketPathWithoutRawRights) {
    IsolationOptions options;
    options.openPingGroup = true;
    options.dropRawCapability = true;
    EXPECT_ISOLATED(options, [] {
        if (!CanOpenDatagramIcmpSocket())
            return SkipBecause("datagram ICMP sockets do not open even with ping_group_range open");
        if (CanOpenRawIcmpSocket())
            return SkipBecause("raw ICMP sockets still open without CAP_NET_RAW here");
        return EchoToLoopback();
    });
}

TEST(IcmpService, RawSocketPathWhereDatagramSocketsAreClosed) {
    IsolationOptions options; // a new namespace keeps datagram ICMP sockets closed
    EXPECT_ISOLATED(options, [] {
        if (CanOpenDatagramIcmpSocket())
            return SkipBecause("datagram ICMP sockets open in a new namespace here: no raw path to test");
        return EchoToLoopback();
    });
}

TEST(IcmpService, RefusesSmallBuffersAndUnknownHandles) {
    IcmpService icmp;
    ASSERT_TRUE(icmp.Loaded());
    char data[kDataSize] = {};
    std::vector<BYTE> buffer(sizeof(ICMP_ECHO_REPLY) + kDataSize);
    SetLastError(0);
    EXPECT_EQ(icmp.send(reinterpret_cast<HANDLE>(buffer.data()), ::inet_addr("127.0.0.1"), data, kDataSize,
                        nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), 100),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(icmp.close(reinterpret_cast<HANDLE>(buffer.data())));

    std::string reason;
    if (!CanOpenIcmpSocket(reason))
        GTEST_SKIP() << reason;
    HANDLE h = icmp.create();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_EQ(icmp.send(h, ::inet_addr("127.0.0.1"), data, kDataSize, nullptr, buffer.data(),
                        static_cast<DWORD>(buffer.size()) - 1, 100),
              0u);
    EXPECT_EQ(GetLastError(), IP_BUFF_TOO_SMALL);
    EXPECT_TRUE(icmp.close(h));
    EXPECT_FALSE(icmp.close(h));
}

TEST(IcmpService, NoRouteIsReportedAsNetworkUnreachable) {
    IsolationOptions options;
    options.loopbackUp = false;
    EXPECT_ISOLATED(options, [] {
        std::string reason;
        if (!CanOpenIcmpSocket(reason))
            return SkipBecause(reason);
        IcmpService icmp;
        HANDLE h = icmp.create();
        if (h == INVALID_HANDLE_VALUE)
            return std::string("IcmpCreateFile failed");
        std::vector<BYTE> buffer(sizeof(ICMP_ECHO_REPLY) + kDataSize);
        char data[kDataSize] = {};
        ChildChecks checks;
        checks.Equal("count",
                     icmp.send(h, ::inet_addr("127.0.0.1"), data, kDataSize, nullptr, buffer.data(),
                               static_cast<DWORD>(buffer.size()), 1000),
                     0u);
        checks.Equal("last error", GetLastError(), IP_DEST_NET_UNREACHABLE);
        icmp.close(h);
        return checks.Failures();
    });
}
