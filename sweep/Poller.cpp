#include "sweep/Poller.h"

#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {
constexpr std::uint64_t kWakeToken = ~std::uint64_t{0};

socklen_t ToSockaddr(const Endpoint& e, sockaddr_storage& out) {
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

Endpoint FromSockaddr(const sockaddr_storage& s) {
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

int Result(int rc) {
    return rc == 0 ? 0 : errno;
}
} // namespace

CPoller::CPoller() {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        throw std::system_error(errno, std::generic_category(), "cannot make an event loop");
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0 || !Watch(m_wake, kWakeToken)) {
        const int error = errno;
        close(m_epoll);
        if (m_wake >= 0)
            close(m_wake);
        throw std::system_error(error, std::generic_category(), "cannot make an event loop");
    }
}

CPoller::~CPoller() {
    close(m_wake);
    close(m_epoll);
}

bool CPoller::Watch(int fd, std::uint64_t token) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = token;
    return epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) == 0;
}

void CPoller::Forget(int fd) {
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

bool CPoller::Wait(std::chrono::nanoseconds timeout, const std::function<void(std::uint64_t)>& onEvent) {
    int ms = -1;
    if (timeout >= std::chrono::nanoseconds::zero()) {
        const auto rounded = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
        ms = rounded > 3600000 ? 3600000 : static_cast<int>(rounded);
    }
    epoll_event events[256];
    const int n = epoll_wait(m_epoll, events, 256, ms);
    if (n < 0)
        return errno != EINTR;
    for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == kWakeToken) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t r = read(m_wake, &count, sizeof count);
            continue;
        }
        onEvent(events[i].data.u64);
    }
    return true;
}

void CPoller::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
}

CDatagramSocket& CDatagramSocket::operator=(CDatagramSocket&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_ipv6 = other.m_ipv6;
        other.m_fd = -1;
    }
    return *this;
}

int CDatagramSocket::Open(bool ipv6) {
    Close();
    m_ipv6 = ipv6;
    m_fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    return m_fd < 0 ? errno : 0;
}

int CDatagramSocket::QueueErrors() {
    const int on = 1;
    return Result(m_ipv6 ? setsockopt(m_fd, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on)
                         : setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on));
}

bool CDatagramSocket::NextError(SocketError& error) {
    char data[64];
    alignas(cmsghdr) char control[512];
    iovec part{data, sizeof data};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (recvmsg(m_fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
        return false;
    error = SocketError{};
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
        std::memcpy(&from, CMSG_DATA(c) + offset, std::min(room - offset, sizeof from));
        if (room > offset && (from.ss_family == AF_INET || from.ss_family == AF_INET6)) {
            error.offender = FromSockaddr(from);
            error.offender.port = 0;
            error.hasOffender = true;
        }
        break;
    }
    return true;
}

int CDatagramSocket::Bind(const Endpoint& local) {
    sockaddr_storage sa;
    const socklen_t length = ToSockaddr(local, sa);
    return Result(bind(m_fd, reinterpret_cast<sockaddr*>(&sa), length));
}

int CDatagramSocket::Connect(const Endpoint& peer) {
    sockaddr_storage sa;
    const socklen_t length = ToSockaddr(peer, sa);
    return Result(connect(m_fd, reinterpret_cast<sockaddr*>(&sa), length));
}

int CDatagramSocket::Send(const std::string& bytes) {
    return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0 ? errno : 0;
}

int CDatagramSocket::SendTo(const std::string& bytes, const Endpoint& to) {
    sockaddr_storage sa;
    const socklen_t length = ToSockaddr(to, sa);
    return sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), length) <
                   0
               ? errno
               : 0;
}

int CDatagramSocket::Receive(char* buffer, int capacity, int& length, Endpoint* from) {
    sockaddr_storage sa{};
    socklen_t size = sizeof sa;
    const ssize_t n = recvfrom(m_fd, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                               from ? reinterpret_cast<sockaddr*>(&sa) : nullptr, from ? &size : nullptr);
    if (n < 0)
        return errno;
    length = static_cast<int>(n);
    if (from)
        *from = FromSockaddr(sa);
    return 0;
}

void CDatagramSocket::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

std::string Seconds(std::chrono::milliseconds d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(d).count());
    return text;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

int EnsureDescriptorRoom(int count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return count;
    if (limit.rlim_cur < static_cast<rlim_t>(count)) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > static_cast<rlim_t>(count)
                             ? static_cast<rlim_t>(count)
                             : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur > static_cast<rlim_t>(count) ? count : static_cast<int>(limit.rlim_cur);
}

int DescriptorReserve(int limit) {
    return std::clamp(limit / 4, 8, 64);
}
