#include "sweep/Poller.h"

#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

#include "platform/core/Translation.h"
#include "sweep/SweepSocket.h"

namespace {
constexpr std::uint64_t kWakeToken = ~std::uint64_t{0};
constexpr const char* kNoLoopText = PITLARK_TEXT("Browser", "cannot make an event loop");

int Result(int rc) {
    return rc == 0 ? 0 : errno;
}
} // namespace

CPoller::CPoller() {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        throw std::system_error(errno, std::generic_category(), TranslateText("Browser", kNoLoopText));
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0 || !Watch(m_wake, kWakeToken)) {
        const int error = errno;
        close(m_epoll);
        if (m_wake >= 0)
            close(m_wake);
        throw std::system_error(error, std::generic_category(), TranslateText("Browser", kNoLoopText));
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

int CDatagramSocket::Bind(const Endpoint& local) {
    sockaddr_storage sa;
    const socklen_t length = SockaddrOf(local, sa);
    return Result(bind(m_fd, reinterpret_cast<sockaddr*>(&sa), length));
}

int CDatagramSocket::SendTo(const std::string& bytes, const Endpoint& to) {
    sockaddr_storage sa;
    const socklen_t length = SockaddrOf(to, sa);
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
        *from = EndpointOf(sa);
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
