#pragma once
// ICMP echo for the engine's loop: one non-blocking socket per address family for every server,
// a datagram ICMP socket (net.ipv4.ping_group_range) or, where the process may open it, a raw one.
// Requests are told apart by their sequence number; no name is ever looked up. The socket's
// receive buffer is sized for the echoes the loop keeps in flight; where the system holds it
// smaller, Capacity says how many replies it holds, and no more echoes should be out at once.
#include <cstdint>
#include <string>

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

    // 0, or the errno of the failure.
    int Send(const Endpoint& to, std::uint16_t sequence);
    // The next packet: 0 with the sender and sequence of an echo reply to us, EAGAIN when none is
    // waiting, -1 for a packet that is no reply of ours.
    int Receive(Endpoint& from, std::uint16_t& sequence);

private:
    int m_fd = -1;
    bool m_ipv6 = false;
    bool m_raw = false;
    int m_capacity = 1;
    std::uint16_t m_identifier = 0; // ours on a raw socket; the kernel's on a datagram one
};
