// Real status queries on loopback against the stand-in server, each test on its own address.
#include <chrono>
#include <cstdio>

#include <cstring>

#include "query/BlockingSocket.h"
#include "query/ServerAddressException.h"
#include "query/StatusQuery.h"
#include "tests/query/QueryTestSupport.h"
#include "tools/SimRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

class StatusQuery : public SocketLayerTest {
protected:
    std::unique_ptr<CSimRunner> Serve(SimOptions o) {
        auto runner = std::make_unique<CSimRunner>(std::move(o));
        EXPECT_TRUE(runner->IsOpen()) << runner->Error();
        return runner;
    }
    std::string Query(const char* address, int timeout = 2) {
        return SendStatusQuery(address, timeout, m_status.Show()).str();
    }
    RecordingStatusLine m_status;
};

SimOptions At(const char* address) {
    SimOptions o;
    o.address = address;
    return o;
}

TEST_F(StatusQuery, AnsweredReplyComesBackAndTheServerSawExactlyAnyt) {
    SimOptions o = At("127.3.2.1");
    o.host = "Club";
    auto server = Serve(o);
    EXPECT_EQ(Query("127.3.2.1"), BuildSimReply(o));
    EXPECT_EQ(m_status.texts, (std::vector<std::string>{"Looking for KRL Server at: 127.3.2.1"}));
    ASSERT_TRUE(server->WaitForQueries(1, std::chrono::seconds(2)));
    std::vector<SimQuery> seen = server->Queries();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].payload, std::string("\x61\x6e\x79\x74", 4));
}

TEST_F(StatusQuery, NoUsableReplyGivesNull) {
    struct Case {
        const char* name;
        const char* address;
        SimOptions::Shape shape;
        std::optional<std::string> raw;
        std::string from;
    };
    const Case cases[] = {
        {"empty datagram", "127.3.2.2", SimOptions::Shape::Empty, {}, {}},
        {"reply from another address", "127.3.2.3", SimOptions::Shape::Fields, {}, "127.3.2.33"},
        {"reply of exactly NULL", "127.3.2.4", SimOptions::Shape::Fields, std::string("NULL"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions o = At(c.address);
        o.shape = c.shape;
        o.raw = c.raw;
        o.from = c.from;
        auto server = Serve(o);
        EXPECT_EQ(Query(c.address), kNoReplyText);
        EXPECT_TRUE(server->WaitForQueries(1, std::chrono::seconds(2)));
    }
}

TEST_F(StatusQuery, ReplyLedByAZeroByteIsAnEmptyReplyNotNull) {
    SimOptions o = At("127.3.2.5");
    o.shape = SimOptions::Shape::ZeroLed;
    auto server = Serve(o);
    EXPECT_EQ(Query("127.3.2.5"), "");
    o = At("127.3.2.6");
    o.raw = std::string("Host\0rest", 9);
    auto cut = Serve(o);
    EXPECT_EQ(Query("127.3.2.6"), "Host");
}

TEST_F(StatusQuery, SilentServerGivesNullAfterTheWait) {
    SimOptions o = At("127.3.2.7");
    o.silent = true;
    auto server = Serve(o);
    auto start = Clock::now();
    EXPECT_EQ(Query("127.3.2.7", 1), kNoReplyText);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(990));
    EXPECT_TRUE(server->WaitForQueries(1, std::chrono::seconds(2)));
}

TEST_F(StatusQuery, NothingOnThePortGivesNullWellUnderASecond) {
    auto start = Clock::now();
    EXPECT_EQ(Query("127.3.2.8", 10), kNoReplyText);
    // The refusal ends the 10 s wait; the bound only tells the two apart.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::printf("a refused query gave its answer after %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_LT(took, std::chrono::seconds(1));
}

TEST_F(StatusQuery, ReplyOfTheWholeBufferFitsOneMoreByteThrows) {
    SimOptions o = At("127.3.2.9");
    o.shape = SimOptions::Shape::Oversized;
    o.oversizedBytes = kReplyBufferSize;
    auto fits = Serve(o);
    EXPECT_EQ(Query("127.3.2.9").size(), static_cast<size_t>(kReplyBufferSize));

    o = At("127.3.2.10");
    o.shape = SimOptions::Shape::Oversized;
    o.oversizedBytes = kReplyBufferSize + 1;
    auto tooLong = Serve(o);
    size_t before = OpenDescriptors();
    try {
        Query("127.3.2.10");
        ADD_FAILURE() << "an oversized reply was accepted";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(MessageOf(e), "ReceiveDatagram error #10040\nMessage too long");
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(m_status.texts.back(), "Looking for KRL Server at: 127.3.2.10");
}

TEST_F(StatusQuery, TextThatIsNotAServerAddressSendsNothingAndSaysWhy) {
    struct Case {
        const char* address;
        const char* reason;
    };
    const Case cases[] = {
        {"", "an address is empty"},
        {"999.1.1.1", "\"999.1.1.1\" is not a dotted IPv4 address"},
        {"127.0.0.300", "\"127.0.0.300\" is not a dotted IPv4 address"},
        {"not an address", "\"not an address\" is neither an IPv4 address nor a host name"},
        {"127.0.0.1:0", "\"0\" in \"127.0.0.1:0\" is not a port from 1 to 65535"},
        {"[::1]:6971", "\"::1\" is an IPv6 address; the window queries IPv4 servers only"},
        {"255.255.255.255", "\"255.255.255.255\" is the broadcast address, not a server"},
        {"0.0.0.0:6971", "\"0.0.0.0\" is no host's address"},
        {"no-such-host.invalid", "cannot resolve no-such-host.invalid: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        m_status.texts.clear();
        size_t before = OpenDescriptors();
        try {
            Query(c.address);
            ADD_FAILURE() << "the query went out";
        } catch (const CServerAddressException& e) {
            const std::string text = MessageOf(e);
            const std::string named = *c.address ? c.address : "\"\"";
            EXPECT_EQ(text.substr(0, text.find('\n')), "Not a server address: " + named);
            EXPECT_EQ(text.substr(text.find('\n') + 1, std::strlen(c.reason)), c.reason);
        }
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_TRUE(m_status.texts.empty()) << "nothing was looked for";
    }
}

TEST_F(StatusQuery, AHostNameAndAPortOtherThan6971AreQueriedAsGiven) {
    SimOptions o = At("127.3.2.12");
    o.port = 7012;
    o.host = "Other port";
    auto server = Serve(o);
    EXPECT_EQ(Query("127.3.2.12:7012"), BuildSimReply(o));
    EXPECT_EQ(m_status.texts.back(), "Looking for KRL Server at: 127.3.2.12:7012");
    EXPECT_EQ(Query("127.3.2.12"), kNoReplyText) << "6971 is not the server's port";

    // localhost is 127.0.0.1 in every hosts file; the port keeps the test off other servers.
    SimOptions l = At("127.0.0.1");
    l.port = 7013;
    auto local = Serve(l);
    EXPECT_EQ(Query("localhost:7013"), BuildSimReply(l));
}

// Through a caller's wait, a host name is looked up while the wait goes on looking (a polling run
// dispatches meanwhile), and the reply is waited for the same way.
TEST_F(StatusQuery, AHostNameIsLookedUpThroughTheCallersWait) {
    SimOptions l = At("127.0.0.1");
    l.port = 7014;
    auto local = Serve(l);
    int looks = 0;
    const ReplyWait patient = [&](int seconds, const std::function<bool(UINT)>& readable) {
        for (int waited = 0; waited < seconds * 1000; waited += 20) {
            ++looks;
            if (readable(20))
                return true;
        }
        return false;
    };
    EXPECT_EQ(SendStatusQuery("localhost:7014", 2, m_status.Show(), patient).str(), BuildSimReply(l));
    EXPECT_GE(looks, 2) << "the lookup and the reply were both waited for";
    // A lookup that fails through the wait is reported as without one, not taken for a wait given up.
    try {
        SendStatusQuery("no-such-host.invalid:7014", 2, m_status.Show(), patient);
        ADD_FAILURE() << "the query went out";
    } catch (const CServerAddressException& e) {
        EXPECT_EQ(e.m_strReason.rfind("cannot resolve no-such-host.invalid: ", 0), 0u) << e.m_strReason;
    }
}

TEST_F(StatusQuery, AnsweredQueriesLeaveNoSocketBehind) {
    SimOptions o = At("127.3.2.11");
    auto server = Serve(o);
    size_t before = OpenDescriptors();
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Query("127.3.2.11"), kNoReplyText);
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
