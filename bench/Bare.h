#pragma once
// The baselines: the same work as the program's paths, written straight over the C library and
// POSIX, without any of the project's code. Each returns an empty text, or what went wrong.
#include <string>

// One status query datagram "anyt" to address:port and its reply: socket, select for writing,
// sendto, select for reading, recvfrom, close.
std::string BareStatusQuery(const char* address, int port);

// One ICMP echo of 59 bytes to address and its reply: the reverse name lookup of the address,
// socket (datagram, else raw, as the echo service chooses), sendto, poll, recv, close.
std::string BareIcmpEcho(const char* address);

// The six result texts of a status reply: the reply split at 0x01 within its first 150 characters
// (the appended separator counted) and the same six rules applied.
struct BareFields {
    std::string host, track, players, raceType, session, timeLeft;
};
void BareDecode(const std::string& reply, BareFields& fields);
