#pragma once
// ICMP echo for the engine's loop: one non-blocking socket per address family for every server,
// a datagram ICMP socket (net.ipv4.ping_group_range) or, where the process may open it, a raw one.
// Requests are told apart by their sequence number; no name is ever looked up. Requests go out
// in batches (sendmmsg) and replies come in in batches (recvmmsg) with the kernel's receive time.
// The socket's
// receive buffer is sized for the echoes the loop keeps in flight; where the system holds it
// smaller, Capacity says how many replies it holds, and no more echoes should be out at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Endpoint.h"

class CEchoSocket {
public:
    CEchoSocket() = default;
    CEchoSocket(const CEchoSocket&) = delete;
    CEchoSocket& operator=(const CEchoSocket&) = delete;
    ~CEchoSocket();

    // False with the reason when neither kind of socket opens; inFlight is how many echoes the
    // caller means to have out at once.
    bool Open(bool ipv6, int inFlight, std::string& reason);
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // How many replies the receive buffer holds; at least 1.
    int Capacity() const { return m_capacity; }

    // Requests to to[i] with sequence[i], in order; returns how many went, and when fewer, error
    // is the errno of the first that did not. sentNs[i] is the wall clock as request i left.
    size_t Send(const Endpoint* to, const std::uint16_t* sequence, std::int64_t* sentNs, size_t count,
                int& error);
    // The packets waiting now, one batch at most: each echo reply to us goes to onReply with its
    // sender (port 0), sequence and the kernel's receive time (0 when it gave none). Returns how
    // many packets were read; 0 when none waits.
    int Receive(const std::function<void(const Endpoint&, std::uint16_t, std::int64_t)>& onReply);

private:
    int m_fd = -1;
    bool m_ipv6 = false;
    bool m_raw = false;
    int m_capacity = 1;
    std::uint16_t m_identifier = 0;       // ours on a raw socket; the kernel's on a datagram one
    std::vector<std::uint64_t> m_buffers; // 8-byte aligned
};
