// Any bytes as a message on the echo service's ICMP socket, raw (from the IP header) or datagram
// (from the ICMP header): the parsers must not read or write outside the message and the caller's
// data area, and must take only an answer to our own request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/icmp/EchoSocket.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Header: kind, data room, the request's identifier and sequence; the rest is the message.
    if (size < 6)
        return 0;
    icmp::EchoSocket socket;
    socket.kind = data[0] & 1 ? icmp::SocketKind::Raw : icmp::SocketKind::Datagram;
    const std::size_t room = data[1] % 80;
    std::memcpy(&socket.wireId, data + 2, 2);
    std::memcpy(&socket.sequence, data + 4, 2);
    // Exact sizes, so that the address sanitizer sees one byte too far.
    std::vector<BYTE> message(data + 6, data + size);
    std::vector<BYTE> out(room);
    icmp::EchoAnswer answer;
    const bool ours =
        socket.kind == icmp::SocketKind::Raw
            ? icmp::ParseRawReply(socket, message.data(), message.size(), answer, out.data(), room)
            : icmp::ParseDatagramReply(socket, message.data(), message.size(), answer, out.data(), room);
    if (!ours)
        return 0;
    Check(answer.dataSize <= room && answer.dataSize <= message.size());
    Check(answer.status == IP_SUCCESS ||
          (answer.status >= IP_DEST_NET_UNREACHABLE && answer.status <= IP_GENERAL_FAILURE));
    Check(answer.status != IP_SUCCESS || answer.dataSize == 0 || message.size() >= 8);
    return 0;
}
