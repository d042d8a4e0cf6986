#include "sweep/SweepSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <unistd.h>

#include "sweep/SweepClock.h"

namespace {
constexpr int kBatch = 256;
constexpr size_t kControlBytes = 64; // one timestamp

int Result(int rc) {
    return rc == 0 ? 0 : errno;
}
} // namespace

std::int64_t RealTimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

socklen_t SockaddrOf(const Endpoint& e, sockaddr_storage& out) {
    std::memset(&out, 0, sizeof out);
    if (e.ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&out);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(e.port);
        std::memcpy(&a->sin6_addr, e.bytes.data(), 16);
        return sizeof *a;
    }
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    a->sin_family = AF_INET;
    a->sin_port = htons(e.port);
    std::memcpy(&a->sin_addr, e.bytes.data(), 4);
    return sizeof *a;
}

Endpoint EndpointOf(const sockaddr_storage& s) {
    Endpoint e;
    if (s.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&s);
        e.ipv6 = true;
        std::memcpy(e.bytes.data(), &a->sin6_addr, 16);
        e.port = ntohs(a->sin6_port);
    } else {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&s);
        std::memcpy(e.bytes.data(), &a->sin_addr, 4);
        e.port = ntohs(a->sin_port);
    }
    return e;
}

int SizeReceiveBuffer(int fd, int count) {
    const long long wanted = static_cast<long long>(std::max(count, 1)) * kBytesPerDatagram;
    const int bytes = static_cast<int>(std::min<long long>(wanted, 1 << 30));
    int now = 0;
    socklen_t size = sizeof now;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &now, &size);
    // Beyond net.core.rmem_max only with CAP_NET_ADMIN. The kernel keeps twice what is asked, the
    // half beyond for its bookkeeping.
    if (now < wanted && setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    size = sizeof now;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &now, &size);
    return std::max(1, now / kBytesPerDatagram);
}

void StampReceives(int fd) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

std::int64_t ReceivedNs(const msghdr& message) {
    msghdr& m = const_cast<msghdr&>(message); // the macros walk it without writing
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS ||
            c->cmsg_len < CMSG_LEN(sizeof(timespec)))
            continue;
        timespec t;
        std::memcpy(&t, CMSG_DATA(c), sizeof t);
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    return 0;
}

int CSweepSocket::Open(bool ipv6, int datagrams) {
    Close();
    m_ipv6 = ipv6;
    m_fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0)
        return errno;
    const int on = 1;
    const int e = Result(ipv6 ? setsockopt(m_fd, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on)
                              : setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on));
    if (e) {
        Close();
        return e;
    }
    StampReceives(m_fd);
    m_capacity = SizeReceiveBuffer(m_fd, datagrams);
    m_batch = std::clamp(datagrams, 1, kBatch);
    return 0;
}

int CSweepSocket::AllowBroadcast() {
    const int on = 1;
    return Result(setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on));
}

void CSweepSocket::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

size_t CSweepSocket::Send(std::string_view bytes, const Endpoint* to, std::int64_t* sentNs, size_t count,
                          int& error) {
    error = 0;
    constexpr size_t kChunk = 64; // the stamps of a chunk are taken as it leaves
    sockaddr_storage names[kChunk];
    mmsghdr messages[kChunk];
    iovec part{const_cast<char*>(bytes.data()), bytes.size()};
    size_t done = 0;
    while (done < count) {
        const size_t n = std::min(kChunk, count - done);
        for (size_t i = 0; i < n; ++i) {
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &names[i];
            messages[i].msg_hdr.msg_namelen = SockaddrOf(to[done + i], names[i]);
            messages[i].msg_hdr.msg_iov = &part;
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const std::int64_t now = RealTimeNs();
        const int sent = sendmmsg(m_fd, messages, static_cast<unsigned>(n), MSG_NOSIGNAL);
        if (sent > 0) {
            // Short of the chunk: the next call sends the rest or says why not.
            std::fill(sentNs + done, sentNs + done + sent, now);
            done += static_cast<size_t>(sent);
            continue;
        }
        error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS)
            return done;
        // An ICMP error about an earlier datagram is given back by the next send, and cleared by
        // it: once more alone, and a second failure is this datagram's own.
        if (sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&names[0]),
                   messages[0].msg_hdr.msg_namelen) < 0) {
            error = errno;
            return done;
        }
        error = 0;
        sentNs[done++] = RealTimeNs();
    }
    return done;
}

int CSweepSocket::Receive(int keep, const std::function<void(const InDatagram&)>& onDatagram, int& error) {
    // Each message's control data first, on the alignment its headers need.
    const size_t each = kControlBytes + (static_cast<size_t>(keep) + 7) / 8 * 8;
    m_buffers.resize(each * static_cast<size_t>(m_batch) / sizeof(std::uint64_t));
    sockaddr_storage names[kBatch];
    iovec parts[kBatch];
    mmsghdr messages[kBatch];
    for (int i = 0; i < m_batch; ++i) {
        char* at = reinterpret_cast<char*>(m_buffers.data()) + each * static_cast<size_t>(i);
        parts[i] = iovec{at + kControlBytes, static_cast<size_t>(keep)};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_name = &names[i];
        messages[i].msg_hdr.msg_namelen = sizeof names[i];
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_control = at;
        messages[i].msg_hdr.msg_controllen = kControlBytes;
    }
    // MSG_TRUNC: each length is the datagram's whole length.
    const int n = recvmmsg(m_fd, messages, static_cast<unsigned>(m_batch), MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (n < 0) {
        error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return 0;
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        InDatagram d;
        d.from = EndpointOf(names[i]);
        d.data = static_cast<const char*>(parts[i].iov_base);
        d.length = static_cast<int>(messages[i].msg_len);
        d.receivedNs = ReceivedNs(messages[i].msg_hdr);
        onDatagram(d);
    }
    return n;
}

namespace {
QueuedError ReadError(msghdr& message, const sockaddr_storage& destination) {
    QueuedError out;
    // The kernel names the original destination, port included.
    if (message.msg_namelen > 0 && (destination.ss_family == AF_INET || destination.ss_family == AF_INET6)) {
        out.destination = EndpointOf(destination);
        out.hasDestination = true;
    }
    SocketError& error = out.error;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        const bool ours = (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR) ||
                          (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_RECVERR);
        if (!ours || c->cmsg_len < CMSG_LEN(sizeof(sock_extended_err)))
            continue;
        sock_extended_err e;
        std::memcpy(&e, CMSG_DATA(c), sizeof e);
        error.error = static_cast<int>(e.ee_errno);
        error.icmp = e.ee_origin == SO_EE_ORIGIN_ICMP || e.ee_origin == SO_EE_ORIGIN_ICMP6;
        error.ipv6 = e.ee_origin == SO_EE_ORIGIN_ICMP6;
        error.type = e.ee_type;
        error.code = e.ee_code;
        // The sender's address follows the record inside the same control message.
        const size_t offset = sizeof e;
        const size_t room = c->cmsg_len - CMSG_LEN(0);
        sockaddr_storage from{};
        if (room > offset)
            std::memcpy(&from, CMSG_DATA(c) + offset, std::min(room - offset, sizeof from));
        if (room > offset && (from.ss_family == AF_INET || from.ss_family == AF_INET6)) {
            error.offender = EndpointOf(from);
            error.offender.port = 0;
            error.hasOffender = true;
        }
        break;
    }
    return out;
}
} // namespace

int CSweepSocket::TakeErrors(const std::function<void(const QueuedError&)>& onError) {
    constexpr int kErrors = 64;
    constexpr size_t kErrorControl = 256;
    char data[kErrors][64];
    alignas(cmsghdr) char control[kErrors][kErrorControl];
    sockaddr_storage destinations[kErrors];
    iovec parts[kErrors];
    mmsghdr messages[kErrors];
    int total = 0;
    for (;;) {
        for (int i = 0; i < kErrors; ++i) {
            parts[i] = iovec{data[i], sizeof data[i]};
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &destinations[i];
            messages[i].msg_hdr.msg_namelen = sizeof destinations[i];
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_control = control[i];
            messages[i].msg_hdr.msg_controllen = kErrorControl;
        }
        const int n = recvmmsg(m_fd, messages, kErrors, MSG_ERRQUEUE | MSG_DONTWAIT, nullptr);
        if (n <= 0)
            return total;
        for (int i = 0; i < n; ++i)
            onError(ReadError(messages[i].msg_hdr, destinations[i]));
        total += n;
        if (n < kErrors)
            return total;
    }
}
