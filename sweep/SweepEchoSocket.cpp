#include "sweep/SweepEchoSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/icmp.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kDataBytes = 32;
constexpr std::uint8_t kEchoRequest4 = 8, kEchoReply4 = 0, kEchoRequest6 = 128, kEchoReply6 = 129;
constexpr int kIcmp4 = IPPROTO_ICMP, kIcmp6 = IPPROTO_ICMPV6;
// What one small ICMP packet takes of a receive buffer, with the kernel's own bookkeeping; its
// true figure is nearer 800 bytes on loopback.
constexpr int kBytesPerReply = 2048;

std::uint16_t Checksum(const std::uint8_t* data, size_t length) {
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2)
        sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}
} // namespace

CEchoSocket::~CEchoSocket() {
    if (m_fd >= 0)
        close(m_fd);
}

namespace {
// A raw socket sees every ICMP packet of the host, our own requests among them: only echo replies
// are let into its buffer.
void AcceptOnlyEchoReplies(int fd, bool ipv6) {
    if (ipv6) {
        icmp6_filter filter;
        ICMP6_FILTER_SETBLOCKALL(&filter);
        ICMP6_FILTER_SETPASS(kEchoReply6, &filter);
        setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
        return;
    }
    icmp_filter filter{~(1u << kEchoReply4)};
    setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

// Room for inFlight replies: beyond net.core.rmem_max only with CAP_NET_ADMIN. Returns how many
// the buffer now holds.
int SizeReceiveBuffer(int fd, int inFlight) {
    const long long wanted = static_cast<long long>(inFlight) * kBytesPerReply;
    const int bytes = static_cast<int>(std::min<long long>(wanted, 1 << 30));
    int now = 0;
    socklen_t size = sizeof now;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &now, &size);
    // The kernel keeps twice what is asked, the half beyond for its bookkeeping.
    if (now < wanted && setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    size = sizeof now;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &now, &size);
    return std::max(1, now / kBytesPerReply);
}
} // namespace

bool CEchoSocket::Open(bool ipv6, int inFlight, std::string& reason) {
    m_ipv6 = ipv6;
    const int family = ipv6 ? AF_INET6 : AF_INET;
    const int protocol = ipv6 ? kIcmp6 : kIcmp4;
    // EACCES: our group lies outside net.ipv4.ping_group_range (it covers IPv6 too).
    m_fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_fd >= 0) {
        m_capacity = SizeReceiveBuffer(m_fd, inFlight);
        return true;
    }
    const std::string datagram = std::strerror(errno);
    // EPERM: no CAP_NET_RAW.
    m_fd = socket(family, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_fd < 0) {
        reason = std::string("no ICMP socket: datagram (") + datagram +
                 "; see net.ipv4.ping_group_range), raw (" + std::strerror(errno) + "; needs CAP_NET_RAW)";
        return false;
    }
    m_raw = true;
    m_identifier = static_cast<std::uint16_t>(std::random_device{}());
    AcceptOnlyEchoReplies(m_fd, ipv6);
    m_capacity = SizeReceiveBuffer(m_fd, inFlight);
    return true;
}

int CEchoSocket::Send(const Endpoint& to, std::uint16_t sequence) {
    std::uint8_t packet[8 + kDataBytes] = {};
    packet[0] = m_ipv6 ? kEchoRequest6 : kEchoRequest4;
    packet[4] = static_cast<std::uint8_t>(m_identifier >> 8);
    packet[5] = static_cast<std::uint8_t>(m_identifier);
    packet[6] = static_cast<std::uint8_t>(sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence);
    for (int i = 0; i < kDataBytes; ++i)
        packet[8 + i] = static_cast<std::uint8_t>(i);
    // The kernel sums ICMPv6 itself; ICMPv4 on a raw socket needs ours.
    if (!m_ipv6) {
        const std::uint16_t sum = Checksum(packet, sizeof packet);
        packet[2] = static_cast<std::uint8_t>(sum >> 8);
        packet[3] = static_cast<std::uint8_t>(sum);
    }
    sockaddr_storage sa{};
    socklen_t length;
    if (m_ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&sa);
        a->sin6_family = AF_INET6;
        std::memcpy(&a->sin6_addr, to.bytes.data(), 16);
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&sa);
        a->sin_family = AF_INET;
        std::memcpy(&a->sin_addr, to.bytes.data(), 4);
        length = sizeof *a;
    }
    return sendto(m_fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&sa), length) < 0 ? errno : 0;
}

int CEchoSocket::Receive(Endpoint& from, std::uint16_t& sequence) {
    std::uint8_t packet[1500];
    sockaddr_storage sa{};
    socklen_t size = sizeof sa;
    const ssize_t n = recvfrom(m_fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&sa), &size);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? EAGAIN : -1;
    const std::uint8_t* icmp = packet;
    size_t length = static_cast<size_t>(n);
    if (m_raw && !m_ipv6) { // a raw IPv4 socket hands over the IP header too
        const size_t header = length > 0 ? static_cast<size_t>(packet[0] & 0x0f) * 4 : 0;
        if (header < 20 || header > length)
            return -1;
        icmp += header;
        length -= header;
    }
    if (length < 8 || icmp[0] != (m_ipv6 ? kEchoReply6 : kEchoReply4))
        return -1;
    if (m_raw && (icmp[4] << 8 | icmp[5]) != m_identifier)
        return -1;
    sequence = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
    from = Endpoint{};
    from.ipv6 = m_ipv6;
    if (m_ipv6)
        std::memcpy(from.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(&sa)->sin6_addr, 16);
    else
        std::memcpy(from.bytes.data(), &reinterpret_cast<const sockaddr_in*>(&sa)->sin_addr, 4);
    from.port = 0;
    return 0;
}
