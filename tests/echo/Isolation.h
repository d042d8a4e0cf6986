#pragma once
// Running a piece of a test in a forked child inside a network namespace of its own, where it may
// change the ICMP settings of that namespace and drop the right to open raw sockets. Traffic in
// there only ever goes to the namespace's own loopback.
#include <chrono>
#include <functional>
#include <sstream>
#include <string>

struct IsolationOptions {
    bool loopbackUp = true;
    bool openPingGroup = false;       // our group may open datagram ICMP sockets
    bool dropRawCapability = false;   // no raw sockets
    bool dropAdminCapability = false; // no socket buffer beyond net.core.rmem_max
    bool ignoreEchoRequests = false;  // the namespace answers no echo request
};

struct IsolatedResult {
    bool skipped = false;
    std::string text; // empty when the child's checks all held; else what failed, or why skipped
};

// Waits at most limit for the child; a child still running then is killed and reported.
IsolatedResult RunIsolated(const IsolationOptions& options, const std::function<std::string()>& work,
                           std::chrono::seconds limit = std::chrono::seconds(30));

// What work returns to have the test skipped with the reason.
std::string SkipBecause(const std::string& reason);

// Whether this process may open an ICMP socket of either kind; the reason when not.
bool CanOpenIcmpSocket(std::string& reason);
// Whether a datagram ICMP socket opens here (the raw one is the service's fallback).
bool CanOpenDatagramIcmpSocket();
bool CanOpenRawIcmpSocket();

// Collects failed checks of a child as text.
class ChildChecks {
public:
    template <class A, class B> void Equal(const std::string& what, const A& actual, const B& expected) {
        if (!(actual == expected))
            m_out << what << ": got " << actual << ", expected " << expected << "\n";
    }
    void True(const std::string& what, bool condition) {
        if (!condition)
            m_out << what << "\n";
    }
    std::string Failures() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

#define EXPECT_ISOLATED(options, work, ...)                                                                  \
    do {                                                                                                     \
        IsolatedResult r_ = RunIsolated(options, work, ##__VA_ARGS__);                                       \
        if (r_.skipped)                                                                                      \
            GTEST_SKIP() << r_.text;                                                                         \
        EXPECT_EQ(r_.text, "");                                                                              \
    } while (0)
