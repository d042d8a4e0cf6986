#pragma once
// One ICMP socket of the echo service and the single request/reply exchange over it.
#include <cstddef>
#include <cstdint>

#include "platform/icmp/IcmpApi.h"

namespace icmp {

enum class SocketKind { Datagram, Raw };

struct EchoSocket {
    int fd = -1;
    SocketKind kind = SocketKind::Datagram;
    std::uint16_t wireId = 0; // echo identifier as it is on the wire
    std::uint16_t sequence = 0;
};

struct EchoAnswer {
    DWORD status = IP_GENERAL_FAILURE;
    IPAddr from = 0;
    DWORD roundTripMs = 0;
    BYTE ttl = 0;
    std::size_t dataSize = 0; // bytes copied to the caller's data area
};

// A datagram ICMP socket, else a raw one; FALSE with the last-error code when neither opens.
bool OpenEchoSocket(EchoSocket& socket, DWORD& error);
void CloseEchoSocket(EchoSocket& socket);

// Sends one echo request and waits at most timeoutMs for its reply; ttl < 0 keeps the default.
// The reply's data goes to dataOut, cut to dataRoom bytes.
EchoAnswer ExchangeEcho(EchoSocket& socket, IPAddr destination, const void* data, WORD size, int ttl,
                        DWORD timeoutMs, void* dataOut, std::size_t dataRoom);

// One received message read as the answer to our request: a raw socket's from its IP header on, a
// datagram socket's from its ICMP header on (a raw one also takes ICMP errors about the request).
// FALSE for a message about anything else; the reply's data goes to dataOut, cut to dataRoom bytes.
bool ParseRawReply(const EchoSocket& socket, const BYTE* message, std::size_t size, EchoAnswer& answer,
                   void* dataOut, std::size_t dataRoom);
bool ParseDatagramReply(const EchoSocket& socket, const BYTE* message, std::size_t size, EchoAnswer& answer,
                        void* dataOut, std::size_t dataRoom);

// The IP status code for an ICMP error message of this type and code, and for a send errno.
DWORD StatusFromIcmpError(int type, int code);
DWORD StatusFromErrno(int error);

} // namespace icmp
