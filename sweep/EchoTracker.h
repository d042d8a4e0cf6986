#pragma once
// The echoes of a pass, for the sweep and discovery alike: one ICMP socket per address family,
// opened when first needed; each request known by its sequence number and answered only from the
// host it went to; no more out at once than the socket's buffer holds replies (the others wait
// their turn, then go out in one batch); each timed from its send to the kernel's receive time,
// and given up after the echo timeout.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Endpoint.h"
#include "sweep/Poller.h"
#include "sweep/SweepEchoSocket.h"

class CEchoTracker {
public:
    using Clock = std::chrono::steady_clock;
    struct Outcome {
        std::uint32_t owner = 0;
        std::optional<double> pingMs;
        std::string error; // when no round trip
    };
    using OnDone = std::function<void(const Outcome&)>;

    // The sockets are watched on poller under token (IPv4) and token + 1 (IPv6); inFlight is how
    // many echoes the caller would have out at once.
    CEchoTracker(CPoller& poller, std::uint64_t token, int inFlight, std::chrono::milliseconds timeout);
    CEchoTracker(const CEchoTracker&) = delete;
    CEchoTracker& operator=(const CEchoTracker&) = delete;

    // Queues an echo to host for owner; false with the reason when no ICMP socket serves its family.
    bool Ask(std::uint32_t owner, const Endpoint& host, std::string& reason);
    // Sends what waits, as far as the buffers hold replies.
    void Flush(Clock::time_point now, const OnDone& done);
    bool Owns(std::uint64_t token) const { return token == m_token || token == m_token + 1; }
    void OnReadable(std::uint64_t token, const OnDone& done);
    // Ends the echoes past their time; returns when the next one falls due (max: none out).
    Clock::time_point Expire(Clock::time_point now, const OnDone& done);
    // Forgets every echo, out or waiting.
    void Clear();

private:
    struct Request {
        std::uint32_t owner;
        Endpoint host;
    };
    struct Out {
        bool active = false;
        std::uint32_t owner = 0, serial = 0;
        Endpoint host;
        std::int64_t sentNs = 0;
    };
    struct Due {
        Clock::time_point when;
        std::uint16_t sequence;
        std::uint32_t serial;
    };
    struct Line {
        CEchoSocket socket;
        std::string unavailable;
        int out = 0;
        std::deque<Request> waiting;
    };

    void End(std::uint16_t sequence, const Outcome& outcome, const OnDone& done);

    CPoller& m_poller;
    std::uint64_t m_token;
    int m_inFlight;
    std::chrono::milliseconds m_timeout;
    Line m_lines[2];        // IPv4, IPv6
    std::vector<Out> m_out; // by sequence number, made at the first request
    std::deque<Due> m_due;  // in the order sent, so in the order they fall due
    std::uint16_t m_nextSequence = 1;
    std::uint32_t m_serial = 0;
};
