#pragma once
// An error the system queued for a socket: from an ICMP message (with the address it came from)
// or raised by the system itself; and what the engine makes of it.
#include <cstdint>
#include <string>

#include "protocol/Endpoint.h"

struct SocketError {
    bool icmp = false; // false: the system's own
    bool ipv6 = false; // an ICMPv6 message
    std::uint8_t type = 0, code = 0;
    int error = 0; // the errno it stands for
    bool hasOffender = false;
    Endpoint offender; // the ICMP message's sender, port 0
};

bool IsPortUnreachable(const SocketError& e);
// Any destination-unreachable but the port's, or a time exceeded: the way to the host is broken.
bool SaysUnreachable(const SocketError& e);
// "port unreachable from 192.0.2.1", "time exceeded from 10.0.0.1".
std::string IcmpErrorText(const SocketError& e);
