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

#include "platform/core/Translation.h"
#include "sweep/SweepClock.h"
#include "sweep/SweepSocket.h"

namespace {
constexpr size_t kDataBytes = 32;
constexpr std::uint8_t kEchoRequest4 = 8, kEchoReply4 = 0, kEchoRequest6 = 128, kEchoReply6 = 129;
constexpr int kIcmp4 = IPPROTO_ICMP, kIcmp6 = IPPROTO_ICMPV6;
constexpr int kBatch = 256;
constexpr size_t kPacketBytes = 8 + kDataBytes;
constexpr size_t kReceiveBytes = 1504; // a whole number of 8-byte words
constexpr size_t kControlBytes = 64;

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

} // namespace

bool CEchoSocket::Open(bool ipv6, int inFlight, std::string& reason) {
    m_ipv6 = ipv6;
    const int family = ipv6 ? AF_INET6 : AF_INET;
    const int protocol = ipv6 ? kIcmp6 : kIcmp4;
    // EACCES: our group lies outside net.ipv4.ping_group_range (it covers IPv6 too).
    m_fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_fd >= 0) {
        StampReceives(m_fd);
        m_capacity = SizeReceiveBuffer(m_fd, inFlight);
        return true;
    }
    const std::string datagram = std::strerror(errno);
    // EPERM: no CAP_NET_RAW.
    m_fd = socket(family, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_fd < 0) {
        reason =
            FillText(TranslateText("Browser", "no ICMP socket: datagram (%1; see net.ipv4.ping_group_range), "
                                              "raw (%2; needs CAP_NET_RAW)"),
                     {datagram, std::strerror(errno)});
        return false;
    }
    m_raw = true;
    m_identifier = static_cast<std::uint16_t>(std::random_device{}());
    AcceptOnlyEchoReplies(m_fd, ipv6);
    StampReceives(m_fd);
    m_capacity = SizeReceiveBuffer(m_fd, inFlight);
    return true;
}

size_t CEchoSocket::Send(const Endpoint* to, const std::uint16_t* sequence, std::int64_t* sentNs,
                         size_t count, int& error) {
    error = 0;
    constexpr size_t kChunk = 64; // the stamps of a chunk are taken as it leaves
    std::uint8_t packets[kChunk][kPacketBytes];
    sockaddr_storage names[kChunk];
    iovec parts[kChunk];
    mmsghdr messages[kChunk];
    size_t done = 0;
    while (done < count) {
        const size_t n = std::min(kChunk, count - done);
        for (size_t i = 0; i < n; ++i) {
            std::uint8_t* packet = packets[i];
            std::memset(packet, 0, kPacketBytes);
            packet[0] = m_ipv6 ? kEchoRequest6 : kEchoRequest4;
            packet[4] = static_cast<std::uint8_t>(m_identifier >> 8);
            packet[5] = static_cast<std::uint8_t>(m_identifier);
            packet[6] = static_cast<std::uint8_t>(sequence[done + i] >> 8);
            packet[7] = static_cast<std::uint8_t>(sequence[done + i]);
            for (size_t b = 0; b < kDataBytes; ++b)
                packet[8 + b] = static_cast<std::uint8_t>(b);
            // The kernel sums ICMPv6 itself; ICMPv4 on a raw socket needs ours.
            if (!m_ipv6) {
                const std::uint16_t sum = Checksum(packet, kPacketBytes);
                packet[2] = static_cast<std::uint8_t>(sum >> 8);
                packet[3] = static_cast<std::uint8_t>(sum);
            }
            Endpoint host = to[done + i];
            host.port = 0;
            parts[i] = iovec{packet, kPacketBytes};
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &names[i];
            messages[i].msg_hdr.msg_namelen = SockaddrOf(host, names[i]);
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const std::int64_t now = RealTimeNs();
        const int sent = sendmmsg(m_fd, messages, static_cast<unsigned>(n), 0);
        if (sent < 0) {
            error = errno;
            return done;
        }
        std::fill(sentNs + done, sentNs + done + sent, now);
        done += static_cast<size_t>(sent);
        if (static_cast<size_t>(sent) < n) {
            // The next one failed; asked alone it says why.
            if (sendmsg(m_fd, &messages[sent].msg_hdr, 0) < 0) {
                error = errno;
                return done;
            }
            sentNs[done++] = RealTimeNs();
        }
    }
    return done;
}

int CEchoSocket::Receive(const std::function<void(const Endpoint&, std::uint16_t, std::int64_t)>& onReply) {
    // Each message's control data first, on the alignment its headers need.
    const size_t each = kControlBytes + kReceiveBytes;
    m_buffers.resize(each * kBatch / sizeof(std::uint64_t));
    sockaddr_storage names[kBatch];
    iovec parts[kBatch];
    mmsghdr messages[kBatch];
    for (size_t i = 0; i < kBatch; ++i) {
        std::uint8_t* at = reinterpret_cast<std::uint8_t*>(m_buffers.data()) + each * i;
        parts[i] = iovec{at + kControlBytes, kReceiveBytes};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_name = &names[i];
        messages[i].msg_hdr.msg_namelen = sizeof names[i];
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_control = at;
        messages[i].msg_hdr.msg_controllen = kControlBytes;
    }
    const int n = recvmmsg(m_fd, messages, kBatch, MSG_DONTWAIT, nullptr);
    if (n <= 0)
        return 0;
    for (int m = 0; m < n; ++m) {
        const std::uint8_t* icmp = static_cast<const std::uint8_t*>(parts[m].iov_base);
        size_t length = messages[m].msg_len;
        if (m_raw && !m_ipv6) { // a raw IPv4 socket hands over the IP header too
            const size_t header = length > 0 ? static_cast<size_t>(icmp[0] & 0x0f) * 4 : 0;
            if (header < 20 || header > length)
                continue;
            icmp += header;
            length -= header;
        }
        if (length < 8 || icmp[0] != (m_ipv6 ? kEchoReply6 : kEchoReply4))
            continue;
        if (m_raw && (icmp[4] << 8 | icmp[5]) != m_identifier)
            continue;
        Endpoint from = EndpointOf(names[m]);
        from.ipv6 = m_ipv6;
        from.port = 0;
        onReply(from, static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]), ReceivedNs(messages[m].msg_hdr));
    }
    return n;
}
