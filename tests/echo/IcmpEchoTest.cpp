#include <chrono>
#include <dirent.h>

#include "echo/CIcmpEcho.h"
#include "tests/echo/BindingFixture.h"
#include "tests/echo/Isolation.h"

namespace {
using Clock = std::chrono::steady_clock;

int OpenDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

CPingResults Sentinel() {
    CPingResults r;
    r.m_strReplyAddress = "untouched";
    r.m_dwRoundTripTime = 4242;
    r.m_byTimeToLive = 42;
    return r;
}

// One answered echo to 127.0.0.1, then one more on the same object without a record.
std::string AnsweredEcho() {
    std::string reason;
    if (!CanOpenIcmpSocket(reason))
        return SkipBecause(reason);
    ChildChecks checks;
    CIcmpEcho echo;
    CPingResults results;
    checks.Equal("count", echo.Ping("127.0.0.1", &results, 255), 1u);
    checks.Equal("reply address", results.m_strReplyAddress, CString("127.0.0.1"));
    checks.True("reply time-to-live", results.m_byTimeToLive > 0);
    checks.True("round trip well under the wait", results.m_dwRoundTripTime < CIcmpEcho::kEchoTimeoutMs);
    checks.Equal("error code", echo.GetErrorCode(), 0u);
    checks.Equal("count without a record", echo.Ping("127.0.0.1", nullptr, 255), 1u);
    return checks.Failures();
}

// An echo that nobody answers: 0 after about the whole wait, the record untouched.
std::string UnansweredEcho() {
    std::string reason;
    if (!CanOpenIcmpSocket(reason))
        return SkipBecause(reason);
    ChildChecks checks;
    CIcmpEcho echo;
    CPingResults results = Sentinel();
    auto start = Clock::now();
    checks.Equal("count", echo.Ping("127.0.0.1", &results, 255), 0u);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    checks.True("waited about 5000 ms, not " + std::to_string(waited), waited >= 4900 && waited < 6500);
    checks.Equal("error code", echo.GetErrorCode(), IP_REQ_TIMED_OUT);
    checks.Equal("record untouched", results.m_strReplyAddress, CString("untouched"));
    checks.Equal("record time untouched", results.m_dwRoundTripTime, 4242u);
    return checks.Failures();
}

IsolationOptions DatagramOnly() {
    IsolationOptions o;
    o.openPingGroup = true;
    o.dropRawCapability = true;
    return o;
}

IsolationOptions Unanswering(IsolationOptions o) {
    o.ignoreEchoRequests = true;
    return o;
}
} // namespace

// Echoes run in a namespace of their own, so that the reverse lookup never leaves the machine.
TEST_F(BindingTest, EchoIsAnsweredOverARawSocket) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        if (CanOpenDatagramIcmpSocket())
            return SkipBecause("datagram ICMP sockets open in a new namespace here: no raw path to test");
        return AnsweredEcho();
    });
}

TEST_F(BindingTest, EchoIsAnsweredOverADatagramSocket) {
    EXPECT_ISOLATED(DatagramOnly(), [] {
        if (CanOpenRawIcmpSocket())
            return SkipBecause("raw ICMP sockets still open without CAP_NET_RAW here");
        return AnsweredEcho();
    });
}

TEST_F(BindingTest, UnansweredEchoTimesOutOverARawSocket) {
    EXPECT_ISOLATED(Unanswering(IsolationOptions{}), UnansweredEcho);
}

TEST_F(BindingTest, UnansweredEchoTimesOutOverADatagramSocket) {
    EXPECT_ISOLATED(Unanswering(DatagramOnly()), UnansweredEcho);
}

TEST_F(BindingTest, NoIcmpSocketAtAllGivesInvalidHandle) {
    IsolationOptions o;
    o.dropRawCapability = true; // and datagram ICMP sockets stay closed in a new namespace
    EXPECT_ISOLATED(o, [] {
        ChildChecks checks;
        CIcmpEcho echo;
        CPingResults results = Sentinel();
        checks.Equal("count", echo.Ping("127.0.0.1", &results, 255), 0u);
        checks.Equal("error code", echo.GetErrorCode(), ERROR_INVALID_HANDLE);
        checks.Equal("record untouched", results.m_strReplyAddress, CString("untouched"));
        return checks.Failures();
    });
}

TEST_F(BindingTest, WithoutTheServiceLibraryPingFailsAtOnceWithoutALookup) {
    SetLibrarySearchFolders({TestLibraryDir("winsock-only")});
    CIcmpEcho echo;
    CPingResults results = Sentinel();
    EXPECT_EQ(echo.Ping("127.0.0.1", &results, 255), 0u);
    EXPECT_EQ(echo.GetErrorCode(), ERROR_INVALID_ADDRESS);
    CString address;
    echo.GetAddress(address);
    EXPECT_TRUE(address.IsEmpty());
    EXPECT_EQ(results.m_strReplyAddress, "untouched");
}

TEST_F(BindingTest, WithoutTheSendEntryPingLooksUpThenReleasesWhatItTook) {
    UseLibraries("icmp-without-send");
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        std::string reason;
        if (!CanOpenIcmpSocket(reason))
            return SkipBecause(reason);
        ChildChecks checks;
        CIcmpEcho echo;
        int before = OpenDescriptors();
        checks.Equal("count", echo.Ping("127.0.0.1", nullptr, 255), 0u);
        checks.Equal("error code", echo.GetErrorCode(), ERROR_INVALID_ADDRESS);
        CString address;
        echo.GetAddress(address);
        checks.Equal("looked up", address, CString("127.0.0.1"));
        checks.Equal("echo handle closed", OpenDescriptors(), before);
        return checks.Failures();
    });
}

TEST_F(BindingTest, FailedReverseLookupStillPingsAndKeepsItsCode) {
    UseLibraries("winsock-without-gethostbyaddr");
    std::string reason;
    if (!CanOpenIcmpSocket(reason))
        GTEST_SKIP() << reason;
    CIcmpEcho echo;
    CPingResults results;
    EXPECT_EQ(echo.Ping("127.0.0.1", &results, 255), 1u);
    EXPECT_EQ(results.m_strReplyAddress, "127.0.0.1");
    EXPECT_EQ(echo.GetErrorCode(), ERROR_CALL_NOT_IMPLEMENTED);
}

TEST_F(BindingTest, EchoObjectAnswersWithTheDummyFilesClassAndFixedOperations) {
    SetLibrarySearchFolders({TestLibraryDir("winsock-only")});
    CIcmpEcho echo;
    EXPECT_EQ(echo.GetRuntimeClass(), RUNTIME_CLASS(CDummyFile));
    EXPECT_TRUE(echo.Open("anything", 0));
    EXPECT_TRUE(echo.Prepare());
    CString text;
    echo.GetStatusText(11010, text);
    EXPECT_EQ(text, "IP_REQ_TIMED_OUT: Request timed out");
}
