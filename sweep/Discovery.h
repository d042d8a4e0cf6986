#pragma once
// LAN discovery: the status query broadcast to the servers nobody listed, on the engine's loop.
//
// One non-blocking UDP socket with SO_BROADCAST, the sweep's kind, sends "anyt" to the port of each broadcast
// address (those of the interfaces that are up and have one, never loopback's, unless addresses are given),
// resent at even intervals inside the timeout when retries ask for it, and takes every datagram
// from any sender until the timeout, in batches: the first from a sender (address and port) is its
// reply, read as the sweep reads one and timed to the kernel's receive time; later ones are ignored. Nothing
// is sent anywhere else, but for ping: one ICMP echo to a sender that answered from a link of this machine.
// Memory grows with the senders.
//
//     CDiscovery discovery(options);
//     DiscoveryOutcome outcome = discovery.Run([&](const DiscoveredServer& s) { ... });
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sweep/Sweep.h"

struct DiscoveryOptions {
    // The timeout from the first send, the resends inside it, the echo and its wait, the stop and
    // the clock, as a sweep takes them; its concurrency plays no part.
    SweepOptions sweep;
    std::uint16_t port = kGameServerPort;
    std::vector<Endpoint> broadcasts; // IPv4; their ports are replaced by port; empty: the interfaces'
};

struct DiscoveredServer {
    Endpoint sender;
    SweepResult result; // index: the order the senders answered in; queryMs from the first send
};

struct DiscoveryOutcome {
    enum class Kind {
        Done,        // the timeout passed (every found server reported)
        Cancelled,   // Cancel or stopRequested: servers still being pinged give no result
        NoBroadcast, // no interface has a broadcast address and none was given
        Refused,     // the system gives no socket or refuses the broadcast
    };
    Kind kind = Kind::Done;
    std::string reason;                // for NoBroadcast and Refused, one line
    std::vector<Endpoint> broadcasts;  // where the query went
    std::vector<std::string> warnings; // an address the query could not be sent to, and why
    size_t ignoredReplies = 0;         // datagrams after a sender's first
};

class CDiscovery {
public:
    // Throws std::system_error when the system gives no event loop.
    explicit CDiscovery(DiscoveryOptions options);
    CDiscovery(const CDiscovery&) = delete;
    CDiscovery& operator=(const CDiscovery&) = delete;
    ~CDiscovery();

    // One pass on the calling thread; onFound runs on it once per sender, as that sender finishes.
    DiscoveryOutcome Run(const std::function<void(const DiscoveredServer&)>& onFound);
    // Any thread (or a signal handler): ends the running Run within one turn of the loop, and
    // every later one at once.
    void Cancel();

private:
    struct Loop;
    std::unique_ptr<Loop> m_loop;
    std::atomic<bool> m_cancelled{false};
};
