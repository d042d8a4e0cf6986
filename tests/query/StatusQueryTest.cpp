// Real status queries on loopback against the stand-in server, each test on its own address.
#include <chrono>

#include "query/BlockingSocket.h"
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
        return SendStatusQuery(address, timeout, m_status).str();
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
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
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
        EXPECT_EQ(MessageOf(e), "ReceiveDatagram error #10040");
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(m_status.texts.back(), "Looking for KRL Server at: 127.3.2.10");
}

TEST_F(StatusQuery, AddressThatIsNotDottedThrowsFromTheSendAndReleasesTheSocket) {
    for (const char* address : {"", "localhost", "not an address", "127.0.0.300"}) {
        SCOPED_TRACE(address);
        m_status.texts.clear();
        size_t before = OpenDescriptors();
        try {
            Query(address);
            ADD_FAILURE() << "the query went out";
        } catch (const CBlockingSocketException& e) {
            EXPECT_EQ(e.m_strOperation, "SendDatagram");
            EXPECT_EQ(MessageOf(e), "SendDatagram error #10013");
        }
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_EQ(m_status.texts, (std::vector<std::string>{std::string("Looking for KRL Server at: ") + address}));
    }
}

TEST_F(StatusQuery, AnsweredQueriesLeaveNoSocketBehind) {
    SimOptions o = At("127.3.2.11");
    auto server = Serve(o);
    size_t before = OpenDescriptors();
    for (int i = 0; i < 3; ++i) EXPECT_NE(Query("127.3.2.11"), kNoReplyText);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
