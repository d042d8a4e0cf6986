#include "platform/icmp/EchoSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/core/LastError.h"

namespace icmp {

namespace {
constexpr int kEchoReply = 0, kDestUnreachable = 3, kSourceQuench = 4, kEchoRequest = 8;
constexpr int kTimeExceeded = 11, kParameterProblem = 12;
constexpr int kIcmpHeader = 8;
constexpr int kRawIcmpFilter = 1; // ICMP_FILTER of the kernel's raw ICMP sockets
constexpr DWORD kAccessDenied = 5;

using Clock = std::chrono::steady_clock;

// Errors met here and what they mean:
//   EACCES from a datagram ICMP socket: the process's group is outside net.ipv4.ping_group_range
//     (the raw socket is tried next); from sendto: a broadcast address, which we never enable.
//   EPERM from a raw socket: no CAP_NET_RAW, so neither kind opens; from sendto: a firewall rule.
//   EPROTONOSUPPORT, ESOCKTNOSUPPORT, EAFNOSUPPORT: a kernel without that kind of ICMP socket.
//   EMFILE, ENFILE, ENOBUFS, ENOMEM: out of descriptors or kernel memory.
//   ENETUNREACH, EHOSTUNREACH, EHOSTDOWN: no route, or the neighbour did not answer.
//   EMSGSIZE: the request does not fit the path; EINVAL, EADDRNOTAVAIL: not a destination.
//   EINTR: a signal; the call is repeated.
DWORD CreateErrorFromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return IP_NO_RESOURCES;
    default:
        return IP_GENERAL_FAILURE;
    }
}

std::uint16_t Checksum(const BYTE* p, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<std::uint32_t>(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += static_cast<std::uint32_t>(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t Field16(const BYTE* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

bool IsOurs(const EchoSocket& s, const BYTE* icmpHeader) {
    return Field16(icmpHeader + 4) == s.wireId && Field16(icmpHeader + 6) == htons(s.sequence);
}

std::uint16_t NextRawIdentifier() {
    static std::atomic<unsigned> counter{0};
    return htons(static_cast<std::uint16_t>(static_cast<unsigned>(::getpid()) * 40503u + counter++));
}

DWORD ElapsedMs(Clock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return static_cast<DWORD>(ms);
}

} // namespace

bool ParseRawReply(const EchoSocket& s, const BYTE* b, std::size_t n, EchoAnswer& answer, void* dataOut,
                   std::size_t room) {
    if (n < 20)
        return false;
    std::size_t ihl = static_cast<std::size_t>(b[0] & 0x0F) * 4;
    if (ihl < 20 || n < ihl + kIcmpHeader)
        return false;
    const BYTE* icmp = b + ihl;
    int type = icmp[0];
    auto fromHeader = [&] {
        std::memcpy(&answer.from, b + 12, 4);
        answer.ttl = b[8];
    };
    if (type == kEchoReply) {
        if (!IsOurs(s, icmp))
            return false;
        fromHeader();
        answer.status = IP_SUCCESS;
        answer.dataSize = std::min(n - ihl - kIcmpHeader, room);
        if (answer.dataSize)
            std::memcpy(dataOut, icmp + kIcmpHeader, answer.dataSize);
        return true;
    }
    if (type != kDestUnreachable && type != kSourceQuench && type != kTimeExceeded &&
        type != kParameterProblem)
        return false;
    // The error quotes the IP header and the first 8 bytes of the request it is about.
    const BYTE* inner = icmp + kIcmpHeader;
    std::size_t rest = n - ihl - kIcmpHeader;
    if (rest < 20)
        return false;
    std::size_t innerIhl = static_cast<std::size_t>(inner[0] & 0x0F) * 4;
    if (innerIhl < 20 || rest < innerIhl + kIcmpHeader || inner[9] != IPPROTO_ICMP)
        return false;
    const BYTE* quoted = inner + innerIhl;
    if (quoted[0] != kEchoRequest || !IsOurs(s, quoted))
        return false;
    fromHeader();
    answer.status = StatusFromIcmpError(type, icmp[1]);
    return true;
}

bool ParseDatagramReply(const EchoSocket& s, const BYTE* b, std::size_t n, EchoAnswer& answer, void* dataOut,
                        std::size_t room) {
    if (n < kIcmpHeader || b[0] != kEchoReply || !IsOurs(s, b))
        return false;
    answer.status = IP_SUCCESS;
    answer.dataSize = std::min(n - kIcmpHeader, room);
    if (answer.dataSize)
        std::memcpy(dataOut, b + kIcmpHeader, answer.dataSize);
    return true;
}

namespace {
msghdr Message(sockaddr_in& from, iovec& iov, char* control, std::size_t controlSize) {
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = controlSize;
    return msg;
}

// One message from the normal queue; TRUE when it answered our request.
bool ReadReply(const EchoSocket& s, std::vector<BYTE>& buf, EchoAnswer& answer, void* dataOut,
               std::size_t room) {
    sockaddr_in from{};
    alignas(cmsghdr) char control[64];
    iovec iov{buf.data(), buf.size()};
    msghdr msg = Message(from, iov, control, sizeof control);
    ssize_t n = ::recvmsg(s.fd, &msg, MSG_DONTWAIT);
    if (n < 0)
        return false;
    if (s.kind == SocketKind::Raw)
        return ParseRawReply(s, buf.data(), static_cast<std::size_t>(n), answer, dataOut, room);
    if (!ParseDatagramReply(s, buf.data(), static_cast<std::size_t>(n), answer, dataOut, room))
        return false;
    answer.from = from.sin_addr.s_addr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) {
            int ttl = 0;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            answer.ttl = static_cast<BYTE>(ttl);
        }
    }
    return true;
}

// One message from the error queue (datagram sockets report ICMP errors there); TRUE when it is
// about our request.
bool ReadError(const EchoSocket& s, EchoAnswer& answer) {
    BYTE quoted[64];
    sockaddr_in offender{};
    alignas(cmsghdr) char control[256];
    iovec iov{quoted, sizeof quoted};
    msghdr msg = Message(offender, iov, control, sizeof control);
    ssize_t n = ::recvmsg(s.fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (n < 0) {
        int pending = 0;
        socklen_t len = sizeof pending;
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &pending, &len); // clears a bare socket error
        return false;
    }
    if (n >= kIcmpHeader && Field16(quoted + 6) != htons(s.sequence))
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
            continue;
        sock_extended_err ee{};
        std::memcpy(&ee, CMSG_DATA(c), sizeof ee);
        answer.status = ee.ee_origin == SO_EE_ORIGIN_ICMP ? StatusFromIcmpError(ee.ee_type, ee.ee_code)
                                                          : StatusFromErrno(static_cast<int>(ee.ee_errno));
        const auto* from = reinterpret_cast<const sockaddr_in*>(
            SO_EE_OFFENDER(reinterpret_cast<sock_extended_err*>(CMSG_DATA(c))));
        std::memcpy(&answer.from, &from->sin_addr.s_addr, 4);
        return true;
    }
    return false;
}
} // namespace

DWORD StatusFromIcmpError(int type, int code) {
    switch (type) {
    case kDestUnreachable:
        switch (code) {
        case 0:
            return IP_DEST_NET_UNREACHABLE;
        case 1:
            return IP_DEST_HOST_UNREACHABLE;
        case 2:
            return IP_DEST_PROT_UNREACHABLE;
        case 3:
            return IP_DEST_PORT_UNREACHABLE;
        case 4:
            return IP_PACKET_TOO_BIG;
        case 5:
            return IP_BAD_ROUTE;
        case 6:
        case 9:
        case 11:
            return IP_DEST_NET_UNREACHABLE;
        default:
            return IP_DEST_HOST_UNREACHABLE;
        }
    case kSourceQuench:
        return IP_SOURCE_QUENCH;
    case kTimeExceeded:
        return code == 1 ? IP_TTL_EXPIRED_REASSEM : IP_TTL_EXPIRED_TRANSIT;
    case kParameterProblem:
        return IP_PARAM_PROBLEM;
    default:
        return IP_GENERAL_FAILURE;
    }
}

DWORD StatusFromErrno(int error) {
    switch (error) {
    case ENETUNREACH:
        return IP_DEST_NET_UNREACHABLE;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return IP_DEST_HOST_UNREACHABLE;
    case EMSGSIZE:
        return IP_PACKET_TOO_BIG;
    case ENOBUFS:
    case ENOMEM:
        return IP_NO_RESOURCES;
    case EACCES:
    case EINVAL:
    case EADDRNOTAVAIL:
        return IP_BAD_DESTINATION;
    default:
        return IP_GENERAL_FAILURE;
    }
}

bool OpenEchoSocket(EchoSocket& s, DWORD& error) {
    s = EchoSocket{};
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd < 0) {
        s.kind = SocketKind::Raw;
        s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    }
    if (s.fd < 0) {
        error = CreateErrorFromErrno(errno);
        return false;
    }
    int on = 1;
    if (s.kind == SocketKind::Datagram) {
        ::setsockopt(s.fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
        ::setsockopt(s.fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    } else {
        // A raw socket sees every ICMP message of the host; let through only replies and errors.
        std::uint32_t blocked = ~((1u << kEchoReply) | (1u << kDestUnreachable) | (1u << kSourceQuench) |
                                  (1u << kTimeExceeded) | (1u << kParameterProblem));
        ::setsockopt(s.fd, SOL_RAW, kRawIcmpFilter, &blocked, sizeof blocked);
        s.wireId = NextRawIdentifier();
    }
    return true;
}

void CloseEchoSocket(EchoSocket& s) {
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
}

EchoAnswer ExchangeEcho(EchoSocket& s, IPAddr destination, const void* data, WORD size, int ttl,
                        DWORD timeoutMs, void* dataOut, std::size_t dataRoom) {
    EchoAnswer answer;
    ++s.sequence;
    std::vector<BYTE> packet(kIcmpHeader + size, 0);
    packet[0] = kEchoRequest;
    std::memcpy(&packet[4], &s.wireId, 2); // a datagram socket puts its own identifier here
    std::uint16_t seq = htons(s.sequence);
    std::memcpy(&packet[6], &seq, 2);
    if (size)
        std::memcpy(&packet[kIcmpHeader], data, size);
    std::uint16_t sum = htons(Checksum(packet.data(), packet.size()));
    std::memcpy(&packet[2], &sum, 2);
    if (ttl >= 0)
        ::setsockopt(s.fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = destination;
    Clock::time_point start = Clock::now();
    ssize_t sent;
    do {
        sent = ::sendto(s.fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                        sizeof to);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        answer.status = StatusFromErrno(errno);
        return answer;
    }
    if (s.kind == SocketKind::Datagram) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        if (::getsockname(s.fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
            s.wireId = local.sin_port;
    }

    std::vector<BYTE> buf(65536);
    Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{s.fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (r < 0 && errno != EINTR) {
            answer.status = IP_GENERAL_FAILURE;
            return answer;
        }
        if (r <= 0)
            continue;
        bool done = false;
        if (p.revents & POLLERR)
            done = ReadError(s, answer);
        if (!done && (p.revents & POLLIN))
            done = ReadReply(s, buf, answer, dataOut, dataRoom);
        if (done) {
            answer.roundTripMs = ElapsedMs(start);
            return answer;
        }
    }
    answer = EchoAnswer{};
    answer.status = IP_REQ_TIMED_OUT;
    return answer;
}

} // namespace icmp
