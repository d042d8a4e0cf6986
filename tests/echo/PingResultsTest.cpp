#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>

#include "echo/CPingResults.h"
#include "echo/IcmpStatusText.h"

namespace {
ICMP_ECHO_REPLY ReplyFrom(const char* dotted, DWORD roundTrip, BYTE ttl) {
    ICMP_ECHO_REPLY reply{};
    reply.Address = ::inet_addr(dotted); // network byte order, as the service writes it
    reply.RoundTripTime = roundTrip;
    reply.Options.Ttl = ttl;
    return reply;
}

CPingResults Filled() {
    CPingResults r;
    r.m_strReplyAddress = "127.0.0.1";
    r.m_dwRoundTripTime = 3;
    r.m_byTimeToLive = 64;
    return r;
}

void ExpectEmpty(const CPingResults& r) {
    EXPECT_TRUE(r.m_strReplyAddress.IsEmpty());
    EXPECT_EQ(r.m_dwRoundTripTime, 0u);
    EXPECT_EQ(r.m_byTimeToLive, 0);
}
} // namespace

TEST(PingResults, ReplyAddressIsWrittenOctetByOctetWithoutSign) {
    for (const char* address : {"10.0.0.1", "200.1.2.250", "255.255.255.255", "0.0.0.0"}) {
        CPingResults r;
        ICMP_ECHO_REPLY reply = ReplyFrom(address, 17, 250);
        r.SetFromReply(&reply);
        EXPECT_EQ(r.m_strReplyAddress, address);
        EXPECT_EQ(r.m_dwRoundTripTime, 17u);
        EXPECT_EQ(r.m_byTimeToLive, 250);
    }
}

TEST(PingResults, AssignWithNoneEmptiesAndWithARecordCopies) {
    CPingResults r = Filled();
    r.Assign(static_cast<const ICMP_ECHO_REPLY*>(nullptr));
    ExpectEmpty(r);

    r = Filled();
    r.Assign(static_cast<const CPingResults*>(nullptr));
    ExpectEmpty(r);

    CPingResults source = Filled();
    CPingResults copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.m_strReplyAddress, "127.0.0.1");
    EXPECT_EQ(copy.m_dwRoundTripTime, 3u);
    EXPECT_EQ(copy.m_byTimeToLive, 64);

    ICMP_ECHO_REPLY reply = ReplyFrom("200.1.2.250", 9, 1);
    copy.Assign(&reply);
    EXPECT_EQ(copy.m_strReplyAddress, "200.1.2.250");
}

TEST(PingResults, CopyOntoItselfChangesNothing) {
    CPingResults r = Filled();
    r.Copy(r);
    r = r;
    EXPECT_EQ(r.m_strReplyAddress, "127.0.0.1");
    EXPECT_EQ(r.m_dwRoundTripTime, 3u);
    EXPECT_EQ(r.m_byTimeToLive, 64);
}

TEST(PingResults, IsCreatedEmptyByClassName) {
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CPingResults"));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CPingResults)));
    EXPECT_EQ(object->GetRuntimeClass()->m_wSchema, 1u);
    EXPECT_TRUE(object->IsSerializable());
    ExpectEmpty(*static_cast<CPingResults*>(object.get()));
}

TEST(IcmpStatusText, KnownCodesAndUnknownOnes) {
    EXPECT_EQ(IcmpStatusText(11010), "IP_REQ_TIMED_OUT: Request timed out");
    EXPECT_EQ(IcmpStatusText(11050), "IP_GENERAL_FAILURE");
    EXPECT_EQ(IcmpStatusText(0), "IP_SUCCESS: Success");
    EXPECT_EQ(IcmpStatusText(11255), "IP_PENDING");
    EXPECT_EQ(IcmpStatusText(5), "Unknown error 5");
    EXPECT_EQ(IcmpStatusText(11022), "Unknown error 11022");
    EXPECT_EQ(IcmpStatusText(4294967295u), "Unknown error 4294967295");
}
